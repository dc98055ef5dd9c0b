// Small builders for the world map's tests.

import { isPassable, terrainAt } from '../../shared/terrain';
import { initialWorld, type WorldState } from './state';
import type { MapMob, Point, Random } from './types';

/** A random source that returns the given numbers in turn, over and over. */
export function sequence(...values: number[]): Random {
  let i = 0;
  return () => values[i++ % values.length] ?? 0;
}

export function mob(partial: Partial<MapMob> & Point): MapMob {
  return {
    id: `m-${partial.x}-${partial.y}`,
    name: 'Wolf',
    type: 'wolf',
    level: 3,
    hp: 40,
    max_hp: 40,
    maxHp: 40,
    atk: 10,
    behavior: 'passive',
    state: 'idle',
    isDemo: false,
    position_x: partial.x,
    position_y: partial.y,
    ...partial,
  };
}

export function world(partial: Partial<WorldState> = {}): WorldState {
  return { ...initialWorld(), mobsLoading: false, ...partial };
}

/** The top-left corner of a square of `size` passable tiles, searched from (x0, y0). */
export function openArea(size: number, x0 = 100, y0 = 100): Point {
  for (let y = y0; y < 490; y++) {
    for (let x = x0; x < 490; x++) {
      let ok = true;
      for (let j = 0; j < size && ok; j++) {
        for (let i = 0; i < size && ok; i++) ok = isPassable(terrainAt(x + i, y + j));
      }
      if (ok) return { x, y };
    }
  }
  throw new Error('no open area');
}

/** A passable tile whose right-hand neighbour is impassable. */
export function shore(): { land: Point; blocked: Point } {
  for (let y = 60; y < 490; y++) {
    for (let x = 60; x < 490; x++) {
      if (isPassable(terrainAt(x, y)) && !isPassable(terrainAt(x + 1, y))) {
        return { land: { x, y }, blocked: { x: x + 1, y } };
      }
    }
  }
  throw new Error('no shore');
}
