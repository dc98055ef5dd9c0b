// The player's own movement: single steps, and auto-walk towards a tile.

import { MAP_SIZE, STEP_EXPLORE_RADIUS } from './constants';
import { terrainAt } from '../../shared/terrain';
import { distance, explore, isLive, liveMobAt, onMap, parseCoordinate, passableAt } from './rules';
import { errorToast, follow, successToast, type Outcome, type WorldState } from './state';

/** Moves the player onto (x, y) and explores round it; a shown death is over. */
function moveTo(state: WorldState, x: number, y: number): WorldState {
  const added = explore(state.explored, x, y, STEP_EXPLORE_RADIUS);
  const next: WorldState = {
    ...state,
    player: { ...state.player, x, y },
    exploredCount: state.exploredCount + added,
    death: null,
  };
  return follow(state, next);
}

/** A step by (dx, dy) from the keys or the pad. */
export function stepPlayer(state: WorldState, dx: number, dy: number): Outcome {
  if (state.walking) return { state, toasts: [] };
  const x = state.player.x + dx;
  const y = state.player.y + dy;
  if (!onMap(x, y)) return { state, toasts: [] };
  if (!passableAt(x, y)) {
    return { state, toasts: [errorToast('Blocked', 'That terrain is impassable')] };
  }
  if (liveMobAt(state.mobs, x, y)) {
    return {
      state,
      toasts: [errorToast('Blocked', 'An enemy blocks your path! Attack it first.')],
    };
  }
  const moved = moveTo(state, x, y);
  return {
    state: { ...moved, attackResult: null, attackError: null, walkNote: null },
    toasts: [],
  };
}

function startWalk(state: WorldState, x: number, y: number): Outcome {
  return {
    state: { ...state, walking: true, walkTarget: { x, y }, walkNote: null },
    toasts: [successToast('Auto-walk started', `Walking to (${x}, ${y})...`)],
  };
}

/** Double-click on a tile; also while walking, which replaces the target. */
export function walkToTile(state: WorldState, x: number, y: number): Outcome {
  if (!onMap(x, y)) return { state, toasts: [] };
  if (!passableAt(x, y)) {
    return { state, toasts: [errorToast('Cannot walk there', 'That terrain is impassable')] };
  }
  if (liveMobAt(state.mobs, x, y)) {
    return { state, toasts: [errorToast('Blocked', 'An enemy blocks your path!')] };
  }
  return startWalk(state, x, y);
}

/** The coordinate fields' search. An enemy on the target is not tested here. */
export function walkToCoordinates(state: WorldState, textX: string, textY: string): Outcome {
  const x = parseCoordinate(textX);
  const y = parseCoordinate(textY);
  if (x === null || y === null) {
    return {
      state,
      toasts: [errorToast('Invalid coordinates', `Enter values between 0 and ${MAP_SIZE - 1}`)],
    };
  }
  if (!passableAt(x, y)) {
    return { state, toasts: [errorToast('Cannot walk there', 'Target terrain is impassable')] };
  }
  return startWalk(state, x, y);
}

/** Ends the walk; `note` says why, on the page until the next walk or step. */
function endWalk(state: WorldState, note: string): WorldState {
  return { ...state, walking: false, walkNote: note };
}

/** The "Stop" button. */
export function stopWalking(state: WorldState): WorldState {
  return {
    ...state,
    walking: false,
    walkTarget: null,
    walkNote: state.walking ? 'Auto-walk stopped by you.' : state.walkNote,
  };
}

const sign = (v: number): number => (v > 0 ? 1 : v < 0 ? -1 : 0);

/** One auto-walk step (every 300 ms while walking). No path search: a blocked walk stops. */
export function walkStep(state: WorldState): Outcome {
  const target = state.walkTarget;
  if (!state.walking || !target) return { state, toasts: [] };
  const { x, y } = state.player;

  if (x === target.x && y === target.y) {
    return {
      state: {
        ...endWalk(state, `Auto-walk arrived at (${target.x}, ${target.y}).`),
        walkTarget: null,
      },
      toasts: [successToast('Arrived', `Reached coordinates (${target.x}, ${target.y})`)],
    };
  }
  const threat = state.mobs.find(
    (m) => isLive(m) && m.behavior === 'aggressive' && distance(m, state.player) === 1,
  );
  if (threat) {
    return {
      state: endWalk(
        state,
        `Auto-walk stopped: an aggressive ${threat.name} (Lvl ${threat.level}) is next to you at (${threat.x}, ${threat.y}).`,
      ),
      toasts: [errorToast('Auto-walk Stopped', `Aggressive ${threat.name} detected!`)],
    };
  }

  const sx = sign(target.x - x);
  const sy = sign(target.y - y);
  const free = (tx: number, ty: number) => passableAt(tx, ty) && !liveMobAt(state.mobs, tx, ty);
  let next = { x: x + sx, y: y + sy };
  if (sx !== 0 && sy !== 0) {
    // Close the horizontal gap first, then the vertical one; diagonal only
    // when both straight tiles are barred.
    if (free(x + sx, y)) next = { x: x + sx, y };
    else if (free(x, y + sy)) next = { x, y: y + sy };
  }

  if (!passableAt(next.x, next.y)) {
    return {
      state: endWalk(
        state,
        `Auto-walk stopped: ${terrainAt(next.x, next.y)} at (${next.x}, ${next.y}) blocks the way (the walk does not go round obstacles).`,
      ),
      toasts: [errorToast('Blocked', 'Cannot reach destination')],
    };
  }
  const blocker = liveMobAt(state.mobs, next.x, next.y);
  if (blocker) {
    return {
      state: endWalk(
        state,
        `Auto-walk stopped: ${blocker.name} (Lvl ${blocker.level}) stands in the way at (${next.x}, ${next.y}).`,
      ),
      toasts: [errorToast('Blocked', 'Enemy in the way!')],
    };
  }
  return { state: moveTo(state, next.x, next.y), toasts: [] };
}
