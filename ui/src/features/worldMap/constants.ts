// Fixed figures of the world map.

export const MAP_SIZE = 500;
export const TILE_SIZE = 32;
export const TILE_GAP = 1;
export const TILE_PITCH = TILE_SIZE + TILE_GAP;
export const SPAWN = { x: 250, y: 250 } as const;

export const ZOOM_LEVELS = [0.5, 0.65, 0.8, 1, 1.25, 1.5, 2, 2.5] as const;
/** The page opens at 100 %. */
export const START_ZOOM_INDEX = 3;
export const MIN_WINDOW = 10;
export const MAX_WINDOW = 40;

export const ENEMY_TICK_MS = 3_000;
export const WALK_STEP_MS = 300;
export const ENEMY_RELOAD_MS = 60_000;
/** An aggressive enemy strikes again only when more than this has passed. */
export const STRIKE_COOLDOWN_MS = 2_000;
export const DEFEATED_REMOVAL_MS = 1_500;

export const CHASE_MIN = 2;
export const CHASE_MAX = 5;
export const LOG_LINES = 10;
export const START_EXPLORE_RADIUS = 3;
export const STEP_EXPLORE_RADIUS = 2;

export const DEMO_CANDIDATES = 300;
export const DEMO_DRAWS = 50;
/** Generated enemies keep out of the square where both |x − 250| and |y − 250| are below this. */
export const DEMO_CLEAR_HALF = 20;

/** The window's top-left tile before the player's position is known. */
export const START_ORIGIN = { x: 238, y: 238 } as const;

/** Enemy kinds and the glyph each is drawn with. */
export const MOB_TYPES = [
  'wretch',
  'ravager',
  'acolyte',
  'colossus',
  'warden',
  'wyrm',
  'gatekeeper',
  'wolf',
  'bear',
  'bandit',
  'skeleton',
  'goblin',
  'orc',
  'dragon',
  'spider',
  'slime',
  'troll',
  'vampire',
  'ghost',
  'demon',
] as const;
