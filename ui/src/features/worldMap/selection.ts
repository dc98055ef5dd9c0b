// Selecting tiles and enemies, and moving the window: zoom, wheel, drag, centre.

import { TILE_PITCH, ZOOM_LEVELS } from './constants';
import { centredOrigin, clampOrigin, distance, isLive, liveMobAt, roundHalfUp } from './rules';
import { follow, tileInfo, windowOf, type WorldState } from './state';
import type { FrameSpace } from './viewport';
import type { MapMob, Point } from './types';

/** A click on a tile: the tile, and the enemy on it if any. Ignored while walking. */
export function selectTile(state: WorldState, x: number, y: number): WorldState {
  if (state.walking) return state;
  const mob = liveMobAt(state.mobs, x, y);
  return {
    ...state,
    selectedTile: tileInfo(state, x, y),
    selectedMob: mob ? { ...mob } : null,
    attackResult: null,
    attackError: null,
  };
}

/** A click on an enemy token: that enemy (a copy) and its tile. Ignored while walking. */
export function selectMob(state: WorldState, mob: MapMob): WorldState {
  if (state.walking) return state;
  return {
    ...state,
    selectedTile: tileInfo(state, mob.x, mob.y, true),
    selectedMob: { ...mob },
    attackResult: null,
    attackError: null,
  };
}

/**
 * The keyboard's way to pick an enemy: the live enemy in view nearest the
 * hero (then top to bottom, left to right); pressed again, the next nearest,
 * round to the nearest again. Ignored while walking, and with no enemy in view.
 */
export function selectNextEnemy(state: WorldState): WorldState {
  if (state.walking) return state;
  const { cols, rows } = windowOf(state);
  const { x: ox, y: oy } = state.origin;
  const inView = state.mobs
    .filter((m) => isLive(m) && m.x >= ox && m.x < ox + cols && m.y >= oy && m.y < oy + rows)
    .sort(
      (a, b) => distance(a, state.player) - distance(b, state.player) || a.y - b.y || a.x - b.x,
    );
  if (inView.length === 0) return state;
  const current = inView.findIndex((m) => m.id === state.selectedMob?.id);
  const next = inView[(current + 1) % inView.length];
  return next ? selectMob(state, next) : state;
}

/** One zoom level in (+1) or out (−1), kept within the levels; then the follow rule. */
export function zoomBy(state: WorldState, direction: 1 | -1): WorldState {
  const zoomIndex = Math.min(ZOOM_LEVELS.length - 1, Math.max(0, state.zoomIndex + direction));
  if (zoomIndex === state.zoomIndex) return state;
  const next = { ...state, zoomIndex };
  return follow(state, { ...next, origin: clampOrigin(state.origin, windowOf(next)) });
}

/** Moves the window by whole columns and rows, clamped. Panning never triggers the follow rule. */
export function panBy(state: WorldState, columns: number, rows: number): WorldState {
  if (columns === 0 && rows === 0) return state;
  const origin = clampOrigin(
    { x: state.origin.x + columns, y: state.origin.y + rows },
    windowOf(state),
  );
  if (origin.x === state.origin.x && origin.y === state.origin.y) return state;
  return { ...state, origin };
}

/** The wheel without Ctrl or Meta pans by the deltas ÷ 50, rounded. */
export const wheelPan = (state: WorldState, deltaX: number, deltaY: number): WorldState =>
  panBy(state, roundHalfUp(deltaX / 50), roundHalfUp(deltaY / 50));

/**
 * A drag's move: past 10 px from the anchor on either axis, the window moves by
 * the offset in tiles (against the pointer). Returns the new anchor when it moved.
 */
export function dragMove(
  state: WorldState,
  anchor: Point,
  pointer: Point,
): { state: WorldState; anchor: Point } {
  const dx = pointer.x - anchor.x;
  const dy = pointer.y - anchor.y;
  if (Math.abs(dx) <= 10 && Math.abs(dy) <= 10) return { state, anchor };
  const pitch = TILE_PITCH * (ZOOM_LEVELS[state.zoomIndex] ?? 1);
  const columns = roundHalfUp(-dx / pitch);
  const rows = roundHalfUp(-dy / pitch);
  if (columns === 0 && rows === 0) return { state, anchor };
  return { state: panBy(state, columns, rows), anchor: pointer };
}

export function centre(state: WorldState): WorldState {
  const origin = centredOrigin(state.player, windowOf(state));
  return { ...state, origin };
}

/**
 * The room for the map frame changed (the window was resized or the page laid
 * out): the window keeps to what fits, and the follow rule applies.
 */
export function resizeFrame(state: WorldState, space: FrameSpace): WorldState {
  if (space.width === state.space.width && space.height === state.space.height) return state;
  const next = { ...state, space };
  return follow(state, { ...next, origin: clampOrigin(state.origin, windowOf(next)) });
}
