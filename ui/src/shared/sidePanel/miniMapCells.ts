// The side panel's mini map: 50 × 50 cells over the 500 × 500 world.

import type { Account } from '../../state/account';
import type { Mob } from '../../state/world';
import { OVERVIEW_CELLS, OVERVIEW_STEP, TERRAIN_COLORS, overviewColors } from '../terrain';

export const GRID = OVERVIEW_CELLS;
export const CELL = OVERVIEW_STEP;
export const WORLD = GRID * CELL;

export interface Position {
  x: number;
  y: number;
}

/** Cell (c, r) stands for the world point (c × 10, r × 10), in its terrain colour. */
export function cellColors(): readonly string[] {
  return overviewColors(TERRAIN_COLORS);
}

const cellIndex = (p: Position): number | null => {
  const c = Math.floor(p.x / CELL);
  const r = Math.floor(p.y / CELL);
  return c >= 0 && r >= 0 && c < GRID && r < GRID ? r * GRID + c : null;
};

/** Cells painted over the terrain: enemies red, the player's cell blue (the player wins). */
export function cellMarks(
  player: Position,
  enemies: readonly Position[],
): Map<number, 'player' | 'enemy'> {
  const marks = new Map<number, 'player' | 'enemy'>();
  for (const e of enemies) {
    const i = cellIndex(e);
    if (i !== null) marks.set(i, 'enemy');
  }
  const own = cellIndex(player);
  if (own !== null) marks.set(own, 'player');
  return marks;
}

/** The player's position from the account, or null when it lacks one. */
export function accountPosition(
  account: Pick<Account, 'position_x' | 'position_y'>,
): Position | null {
  const { position_x: x, position_y: y } = account;
  return x === undefined || y === undefined ? null : { x, y };
}

/** Where the live enemies stand; one without `x` and `y` is left off. */
export function liveEnemies(mobs: readonly Pick<Mob, 'x' | 'y' | 'state'>[]): Position[] {
  return mobs.flatMap(({ x, y, state }) =>
    state !== 'dead' && x !== undefined && y !== undefined ? [{ x, y }] : [],
  );
}
