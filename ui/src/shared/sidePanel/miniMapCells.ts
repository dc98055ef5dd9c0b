// The side panel's mini map: 50 × 50 cells over the 500 × 500 world.

import { TERRAIN_COLORS, terrainAt } from '../terrain';

export const GRID = 50;
export const WORLD = 500;
export const CELL = WORLD / GRID;

export interface Position {
  x: number;
  y: number;
}

let terrainCells: string[] | null = null;

/** Cell (c, r) stands for the world point (⌊c × 10⌋, ⌊r × 10⌋), in its terrain colour. */
export function cellColors(): readonly string[] {
  if (!terrainCells) {
    terrainCells = [];
    for (let r = 0; r < GRID; r++) {
      for (let c = 0; c < GRID; c++) {
        terrainCells.push(TERRAIN_COLORS[terrainAt(Math.floor(c * CELL), Math.floor(r * CELL))]);
      }
    }
  }
  return terrainCells;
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
export function accountPosition(answer: unknown): Position | null {
  if (typeof answer !== 'object' || answer === null) return null;
  const x = num((answer as Rec).position_x);
  const y = num((answer as Rec).position_y);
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
