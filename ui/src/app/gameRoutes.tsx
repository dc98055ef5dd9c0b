import { lazy, type ComponentType, type ReactNode } from 'react';

// Each game page's code is loaded when its route is first entered, so pages
// added to the game do not slow down every start. The session guard asks for
// the code of the page it is about to show while it checks the session. Code
// that fails to arrive makes the page throw while drawing, which the error
// boundary turns into its card.
export function lazyPage<P extends object>(load: () => Promise<ComponentType<P>>) {
  let code: Promise<{ default: ComponentType<P> }> | undefined;
  const fetchCode = () => (code ??= load().then((page) => ({ default: page })));
  return {
    Page: lazy(fetchCode),
    // A failed early fetch is reported when the page is drawn, not here.
    preload: () => void fetchCode().catch(() => undefined),
  };
}

const dashboard = lazyPage(() =>
  import('../features/dashboard/DashboardScreen').then((m) => m.DashboardScreen),
);
const kingdom = lazyPage(() =>
  import('../features/kingdom/KingdomScreen').then((m) => m.KingdomScreen),
);
const combat = lazyPage(() =>
  import('../features/combat/CombatScreen').then((m) => m.CombatScreen),
);
const worldMap = lazyPage(() =>
  import('../features/worldMap/WorldMapScreen').then((m) => m.WorldMapScreen),
);

const quests = lazyPage(() =>
  import('../features/quests/QuestsScreen').then((m) => m.QuestsScreen),
);
const skills = lazyPage(() =>
  import('../features/skills/SkillsScreen').then((m) => m.SkillsScreen),
);
const market = lazyPage(() =>
  import('../features/market/MarketScreen').then((m) => m.MarketScreen),
);
const battlePass = lazyPage(() =>
  import('../features/battlePass/BattlePassScreen').then((m) => m.BattlePassScreen),
);

const settings = lazyPage(() =>
  import('../features/settings/SettingsScreen').then((m) => m.SettingsScreen),
);
const profile = lazyPage(() =>
  import('../features/profile/ProfileScreen').then((m) => m.ProfileScreen),
);
const leaderboard = lazyPage(() =>
  import('../features/leaderboard/LeaderboardScreen').then((m) => m.LeaderboardScreen),
);
const crafting = lazyPage(() =>
  import('../features/crafting/CraftingScreen').then((m) => m.CraftingScreen),
);
const inventory = lazyPage(() =>
  import('../features/inventory/InventoryScreen').then((m) => m.InventoryScreen),
);
const alliance = lazyPage(() =>
  import('../features/alliance/AllianceScreen').then((m) => m.AllianceScreen),
);
const createAlliance = lazyPage(() =>
  import('../features/alliance/CreateAllianceScreen').then((m) => m.CreateAllianceScreen),
);

const preloads: Record<string, () => void> = {
  '/game': dashboard.preload,
  '/kingdom': kingdom.preload,
  '/combat': combat.preload,
  '/map': worldMap.preload,
  '/quests': quests.preload,
  '/skills': skills.preload,
  '/settings': settings.preload,
  '/profile': profile.preload,
  '/leaderboard': leaderboard.preload,
  '/market': market.preload,
  '/battle-pass': battlePass.preload,
  '/craft': crafting.preload,
  '/inventory': inventory.preload,
  '/alliance': alliance.preload,
  '/create-alliance': createAlliance.preload,
};

/** Starts loading the code of the game page at `path`, if it has code of its own. */
export function preloadGamePage(path: string): void {
  preloads[path]?.();
}

/** The pages behind the session guard, all drawn inside the one game frame. */
export const gameRoutes: { path: string; element: ReactNode }[] = [
  { path: '/game', element: <dashboard.Page /> },
  { path: '/kingdom', element: <kingdom.Page /> },
  { path: '/combat', element: <combat.Page /> },
  { path: '/market', element: <market.Page /> },
  { path: '/craft', element: <crafting.Page /> },
  { path: '/battle-pass', element: <battlePass.Page /> },
  { path: '/map', element: <worldMap.Page /> },
  { path: '/quests', element: <quests.Page /> },
  { path: '/skills', element: <skills.Page /> },
  { path: '/inventory', element: <inventory.Page /> },
  { path: '/settings', element: <settings.Page /> },
  { path: '/profile', element: <profile.Page /> },
  { path: '/alliance', element: <alliance.Page /> },
  { path: '/create-alliance', element: <createAlliance.Page /> },
  { path: '/leaderboard', element: <leaderboard.Page /> },
];
