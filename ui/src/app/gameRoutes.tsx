import { lazy, type ReactNode } from 'react';
import { PlaceholderPage } from './PlaceholderPage';

// Each game page's code is loaded when its route is first entered, so pages
// added to the game do not slow down every start.
const DashboardScreen = lazy(() =>
  import('../features/dashboard/DashboardScreen').then((m) => ({ default: m.DashboardScreen })),
);
const KingdomScreen = lazy(() =>
  import('../features/kingdom/KingdomScreen').then((m) => ({ default: m.KingdomScreen })),
);
const WorldMapScreen = lazy(() =>
  import('../features/worldMap/WorldMapScreen').then((m) => ({ default: m.WorldMapScreen })),
);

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
