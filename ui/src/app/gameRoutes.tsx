import type { ReactNode } from 'react';
import { KingdomScreen } from '../features/kingdom/KingdomScreen';
import { WorldMapScreen } from '../features/worldMap/WorldMapScreen';
import { DashboardScreen } from '../features/dashboard/DashboardScreen';
import { PlaceholderPage } from './PlaceholderPage';

/** The pages behind the session guard, all drawn inside the one game frame. */
export const gameRoutes: { path: string; element: ReactNode }[] = [
  { path: '/game', element: <DashboardScreen /> },
  { path: '/kingdom', element: <KingdomScreen /> },
  { path: '/combat', element: <PlaceholderPage title="Combat" /> },
  { path: '/market', element: <PlaceholderPage title="Market" /> },
  { path: '/craft', element: <PlaceholderPage title="Crafting" /> },
  { path: '/battle-pass', element: <PlaceholderPage title="Battle Pass" /> },
  { path: '/map', element: <WorldMapScreen /> },
  { path: '/quests', element: <PlaceholderPage title="Quests" /> },
  { path: '/skills', element: <PlaceholderPage title="Skills" /> },
  { path: '/inventory', element: <PlaceholderPage title="Inventory" /> },
  { path: '/alliance', element: <PlaceholderPage title="Alliance" /> },
  { path: '/create-alliance', element: <PlaceholderPage title="Create Alliance" /> },
  { path: '/settings', element: <PlaceholderPage title="Settings" /> },
  { path: '/profile', element: <PlaceholderPage title="Profile" /> },
  { path: '/leaderboard', element: <PlaceholderPage title="Leaderboard" /> },
];
