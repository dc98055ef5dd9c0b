// The page's state and the transitions shared by the player's actions and the
// timers. Transitions are pure apart from the explored set, which grows in place.

import { terrainAt } from '../../shared/terrain';
import { LOG_LINES, SPAWN, START_ORIGIN, START_ZOOM_INDEX } from './constants';
import { followOrigin, type Extent } from './rules';
import type { AttackResult, MapMob, MapPlayer, MapToast, Point, SelectedTile } from './types';
import { UNMEASURED, visibleWindow, type FrameSpace } from './viewport';

export interface WorldState {
  player: MapPlayer;
  mobs: MapMob[];
  /** Tile keys "x,y"; grows in place, `exploredCount` changes with it. */
  explored: Set<string>;
  exploredCount: number;
  origin: Point;
  zoomIndex: number;
  /** The room the page gives the map frame; with the zoom it decides the window. */
  space: FrameSpace;
  walking: boolean;
  walkTarget: Point | null;
  selectedTile: SelectedTile | null;
  /** A copy taken at selection; only the player's own attacks update it. */
  selectedMob: MapMob | null;
  attacking: boolean;
  attackResult: AttackResult | null;
  attackError: string | null;
  /** Newest first. */
  log: string[];
  mobsLoading: boolean;
  /** The enemy that last killed the hero; shown until the hero moves again. */
  death: Death | null;
  /** Why the last auto-walk ended; shown until the next walk or step. */
  walkNote: string | null;
}

export interface Death {
  name: string;
  level: number;
}

export interface Outcome {
  state: WorldState;
  toasts: MapToast[];
}

export const initialPlayer = (): MapPlayer => ({
  x: SPAWN.x,
  y: SPAWN.y,
  hp: 100,
  maxHp: 100,
  level: 1,
});

export function initialWorld(): WorldState {
  return {
    player: initialPlayer(),
    mobs: [],
    explored: new Set(),
    exploredCount: 0,
    origin: { ...START_ORIGIN },
    zoomIndex: START_ZOOM_INDEX,
    space: UNMEASURED,
    walking: false,
    walkTarget: null,
    selectedTile: null,
    selectedMob: null,
    attacking: false,
    attackResult: null,
    attackError: null,
    log: [],
    mobsLoading: true,
    death: null,
    walkNote: null,
  };
}

export const errorToast = (title: string, description: string): MapToast => ({
  kind: 'error',
  title,
  description,
});
export const successToast = (title: string, description: string): MapToast => ({
  kind: 'success',
  title,
  description,
});

export const addLogLine = (log: readonly string[], line: string): string[] =>
  [line, ...log].slice(0, LOG_LINES);

/**
 * The death rule, for an enemy's strike and a counter-attack: health drops to
 * at least 0; at 0 the player returns to full health at the spawn point.
 */
export function hurtPlayer(
  player: MapPlayer,
  damage: number,
  by: Pick<MapMob, 'name' | 'level'>,
): { player: MapPlayer; toast?: MapToast; death?: Death } {
  const hp = Math.max(0, player.hp - damage);
  if (hp > 0) return { player: { ...player, hp } };
  return {
    player: { ...player, hp: player.maxHp, x: SPAWN.x, y: SPAWN.y },
    toast: errorToast('You Died!', `Killed by ${by.name} (Lvl ${by.level})`),
    death: { name: by.name, level: by.level },
  };
}

/** The log line of a death, after the blow's own line. */
export const deathLine = (d: Death): string =>
  `You were killed by ${d.name} (Lvl ${d.level}) and woke at the spawn point (${SPAWN.x}, ${SPAWN.y}).`;

/** What a death does besides the player's health and place: logged, shown, and the walk ends. */
export function recordDeath(state: WorldState, death: Death): WorldState {
  return {
    ...state,
    death,
    log: addLogLine(state.log, deathLine(death)),
    ...(state.walking
      ? { walking: false, walkTarget: null, walkNote: 'Auto-walk stopped: you died.' }
      : {}),
  };
}

/** The columns and rows the map frame shows now. */
export const windowOf = (state: Pick<WorldState, 'zoomIndex' | 'space'>): Extent =>
  visibleWindow(state.zoomIndex, state.space);

/** Applies the follow rule when the player's position or the window changed. */
export function follow(before: WorldState, after: WorldState): WorldState {
  const moved = before.player.x !== after.player.x || before.player.y !== after.player.y;
  const was = windowOf(before);
  const now = windowOf(after);
  if (!moved && was.cols === now.cols && was.rows === now.rows) return after;
  const origin = followOrigin(after.origin, after.player, now);
  if (origin.x === after.origin.x && origin.y === after.origin.y) return after;
  return { ...after, origin };
}

export function tileInfo(
  state: WorldState,
  x: number,
  y: number,
  explored?: boolean,
): SelectedTile {
  return { x, y, kind: terrainAt(x, y), explored: explored ?? state.explored.has(`${x},${y}`) };
}
