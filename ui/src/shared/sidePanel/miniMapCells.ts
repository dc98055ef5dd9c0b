// The side panel's mini map: 50 × 50 cells over the 500 × 500 world.

import type { Account } from '../../state/account';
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

type Rec = Record<string, unknown>;
const num = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) ? v : undefined;

/** The player's position from the account, or null when it lacks one. */
export function accountPosition(
  account: Pick<Account, 'position_x' | 'position_y'>,
): Position | null {
  const { position_x: x, position_y: y } = account;
  return x === undefined || y === undefined ? null : { x, y };
}

/** The live enemies of a list answer; null when the answer is not a list. */
export function liveEnemies(answer: unknown): Position[] | null {
  if (!Array.isArray(answer)) return null;
  return answer.flatMap((e: unknown) => {
    if (typeof e !== 'object' || e === null) return [];
    const r = e as Rec;
    const x = num(r.x);
    const y = num(r.y);
    return r.state !== 'dead' && x !== undefined && y !== undefined ? [{ x, y }] : [];
  });
}
