// The world map's own mini map: 50 × 50 dots, dot (c, w) showing world tile
// (10 c, 10 w) exactly.

import {
  OVERVIEW_CELLS,
  OVERVIEW_STEP,
  overviewColors,
  type TerrainKind,
} from '../../shared/terrain';
import { isLive } from './rules';
import type { MapMob, Point } from './types';

export const DOTS = OVERVIEW_CELLS;
export const DOT_STEP = OVERVIEW_STEP;

export const MINI_MAP_COLORS: Readonly<Record<TerrainKind, string>> = {
  water: '#1e3a8a',
  city: '#f59e0b',
  forest: '#16a34a',
  mountain: '#6b7280',
  desert: '#a16207',
  snow: '#ffffff',
  plains: '#7C9B6B',
};

export type Dot = { kind: 'player' } | { kind: 'enemy' } | { kind: 'terrain'; color: string };

/** The terrain colour of every dot, row by row; worked out once. */
export function terrainDotColors(): readonly string[] {
  return overviewColors(MINI_MAP_COLORS);
}

/** Dots that differ from the terrain: the player's (which wins) and the enemies' (index → kind). */
export function markedDots(
  player: Point,
  mobs: readonly MapMob[],
): Map<number, 'player' | 'enemy'> {
  const marks = new Map<number, 'player' | 'enemy'>();
  const indexOf = (p: Point): number | null =>
    p.x % DOT_STEP === 0 &&
    p.y % DOT_STEP === 0 &&
    p.x >= 0 &&
    p.y >= 0 &&
    p.x < DOTS * DOT_STEP &&
    p.y < DOTS * DOT_STEP
      ? (p.y / DOT_STEP) * DOTS + p.x / DOT_STEP
      : null;
  for (const mob of mobs) {
    if (!isLive(mob)) continue;
    const i = indexOf(mob);
    if (i !== null) marks.set(i, 'enemy');
  }
  const own = indexOf(player);
  if (own !== null) marks.set(own, 'player');
  return marks;
}
