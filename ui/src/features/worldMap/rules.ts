// Geometry and small rules of the world map: rounding, window size and
// placement, exploring, distances, occupancy and coordinate input.

import { isPassable, terrainAt } from '../../shared/terrain';
import { MAP_SIZE, MAX_WINDOW, MIN_WINDOW, ZOOM_LEVELS } from './constants';
import type { MapMob, Point } from './types';

/** Nearest integer, halves towards positive infinity (12.5 → 13, −0.5 → 0). */
export function roundHalfUp(value: number): number {
  return Math.floor(value + 0.5) + 0;
}

export const clamp = (value: number, low: number, high: number): number =>
  Math.min(high, Math.max(low, value));

export const onMap = (x: number, y: number): boolean =>
  x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE;

export const tileKey = (x: number, y: number): string => `${x},${y}`;

export const passableAt = (x: number, y: number): boolean => isPassable(terrainAt(x, y));

/** Manhattan distance. */
export const distance = (a: Point, b: Point): number => Math.abs(a.x - b.x) + Math.abs(a.y - b.y);

export const isLive = (mob: MapMob): boolean => mob.state !== 'dead';

/** Tiles per side of the window at a zoom: 25 ÷ (zoom × 0.8), rounded, kept within 10–40. */
export function windowSize(zoom: number): number {
  return clamp(roundHalfUp(25 / (zoom * 0.8)), MIN_WINDOW, MAX_WINDOW);
}

export const windowSizeAt = (zoomIndex: number): number => windowSize(ZOOM_LEVELS[zoomIndex] ?? 1);

/** The tiles a window shows: columns and rows (at most the zoom's window size each). */
export interface Extent {
  cols: number;
  rows: number;
}

export const square = (n: number): Extent => ({ cols: n, rows: n });

/** An origin kept so that the window stays on the map. */
export function clampOrigin(origin: Point, extent: Extent): Point {
  return {
    x: clamp(origin.x, 0, Math.max(0, MAP_SIZE - extent.cols)),
    y: clamp(origin.y, 0, Math.max(0, MAP_SIZE - extent.rows)),
  };
}

/** The origin that puts the player in the middle of the window (clamped). */
export function centredOrigin(player: Point, extent: Extent): Point {
  return clampOrigin(
    { x: player.x - Math.floor(extent.cols / 2), y: player.y - Math.floor(extent.rows / 2) },
    extent,
  );
}

export const inWindow = (origin: Point, extent: Extent, p: Point): boolean =>
  p.x >= origin.x &&
  p.x < origin.x + extent.cols &&
  p.y >= origin.y &&
  p.y < origin.y + extent.rows;

/**
 * The follow rule: once the window has drifted from the centred origin by more
 * than half its side less 5 on either axis, it jumps back to it; otherwise it
 * stays. Near the world's edges the centred origin is clamped, so a drift
 * within that slack could still leave the player outside the window: a window
 * that no longer holds the player jumps back as well.
 */
export function followOrigin(origin: Point, player: Point, extent: Extent): Point {
  const centred = centredOrigin(player, extent);
  const current = clampOrigin(origin, extent);
  const drifted =
    Math.abs(current.x - centred.x) > Math.floor(extent.cols / 2) - 5 ||
    Math.abs(current.y - centred.y) > Math.floor(extent.rows / 2) - 5;
  if (drifted || !inWindow(current, extent, player)) return centred;
  return current.x === origin.x && current.y === origin.y ? origin : current;
}

/** Adds every on-map tile within the square of radius k round (cx, cy). Returns how many were new. */
export function explore(explored: Set<string>, cx: number, cy: number, k: number): number {
  let added = 0;
  for (let j = -k; j <= k; j++) {
    for (let i = -k; i <= k; i++) {
      const x = cx + i;
      const y = cy + j;
      if (!onMap(x, y)) continue;
      const key = tileKey(x, y);
      if (!explored.has(key)) {
        explored.add(key);
        added++;
      }
    }
  }
  return added;
}

/** The live enemy shown on each tile: where several share one, the first in list order. */
export function occupancy(mobs: readonly MapMob[]): Map<string, MapMob> {
  const byTile = new Map<string, MapMob>();
  for (const mob of mobs) {
    if (!isLive(mob)) continue;
    const key = tileKey(mob.x, mob.y);
    if (!byTile.has(key)) byTile.set(key, mob);
  }
  return byTile;
}

export function liveMobAt(mobs: readonly MapMob[], x: number, y: number): MapMob | undefined {
  return mobs.find((m) => isLive(m) && m.x === x && m.y === y);
}

/**
 * A coordinate field: the decimal integer of its leading digits (after optional
 * blanks and a sign), or null when it has none or it lies off the map.
 */
export function parseCoordinate(text: string): number | null {
  const value = Number.parseInt(text, 10);
  if (Number.isNaN(value) || value < 0 || value >= MAP_SIZE) return null;
  return value;
}

/** The hero pictures there are, by archetype. */
const HERO_PICTURES: Readonly<Record<string, string>> = {
  stormblade: 'stormblade',
  vanguard: 'vanguard',
  mystic: 'mystic',
  shadowexile: 'shadowexile',
  // The archetypes' own ids: their pictures carry the older names.
  runebound: 'mystic',
  exile: 'shadowexile',
};

/** The hero picture of an archetype, or null for the plain blue disc. */
export function heroPicture(archetypeId: string | undefined): string | null {
  const name =
    archetypeId && Object.hasOwn(HERO_PICTURES, archetypeId)
      ? HERO_PICTURES[archetypeId]
      : undefined;
  return name ? `/assets/img/hero/${name}-icon.png` : null;
}
