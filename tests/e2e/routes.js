// Every route of the interface, in the order of the route table: the one list
// that the journeys and the benchmarks walk, so a page added to the game is
// audited, opened and measured as soon as its path is here.

/** Every route, as a signed-in player with an archetype opens it. */
export const ROUTES = [
  '/',
  '/login',
  '/register',
  '/select-archetype',
  '/play',
  '/game',
  '/kingdom',
  '/combat',
  '/market',
  '/craft',
  '/battle-pass',
  '/map',
  '/quests',
  '/skills',
  '/inventory',
  '/alliance',
  '/create-alliance',
  '/settings',
  '/profile',
  '/leaderboard',
  '/terms',
  '/privacy',
];

/** Routes that only forward a signed-in player with an archetype, and where to. */
export const FORWARDS = { '/play': '/game', '/select-archetype': '/game' };

/** The routes that show a page of their own to a signed-in player. */
export const PAGES = ROUTES.filter((route) => !(route in FORWARDS));
