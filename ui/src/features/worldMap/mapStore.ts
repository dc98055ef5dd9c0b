// The map's newest state outside React. Every change is handed at once to the
// subscribers (the canvases, the position text), which draw it in the frame
// that follows; React draws the cards and text from it too, but a change that
// only moves things (the hero, the enemies, the window) reaches React at most
// once per `RENDER_EVERY_MS`, so walking and the enemies' tick cost the frame
// the canvas work alone.

import { isLive } from './rules';
import type { WorldState } from './state';

export type Listener = (state: WorldState) => void;

export interface MapStore {
  get(): WorldState;
  set(state: WorldState): void;
  subscribe(listener: Listener): () => void;
}

/** How often React follows the hero and enemies while only they move. */
export const RENDER_EVERY_MS = 250;

export function createMapStore(initial: WorldState): MapStore {
  let current = initial;
  const listeners = new Set<Listener>();
  return {
    get: () => current,
    set(state) {
      current = state;
      for (const listener of [...listeners]) listener(state);
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** What may differ between what React shows and the newest state without React being told at once. */
const MOTION_FIELDS = new Set<keyof WorldState>([
  'player',
  'mobs',
  'origin',
  'explored',
  'exploredCount',
]);

const liveCount = (state: WorldState): number => {
  let n = 0;
  for (const mob of state.mobs) if (isLive(mob)) n++;
  return n;
};

/**
 * Whether `next` differs from `shown` only by things moving: the hero's
 * place, the enemies' places (not how many are alive), the window's origin
 * and the explored tiles. Anything else a card or text shows must be drawn at once.
 */
export function onlyMotion(shown: WorldState, next: WorldState): boolean {
  for (const key of Object.keys(next) as (keyof WorldState)[]) {
    if (!MOTION_FIELDS.has(key) && shown[key] !== next[key]) return false;
  }
  if (shown.player !== next.player) {
    const a = { ...shown.player, x: 0, y: 0 };
    const b = { ...next.player, x: 0, y: 0 };
    for (const key of Object.keys(b) as (keyof typeof b)[]) if (a[key] !== b[key]) return false;
    if (Object.keys(a).length !== Object.keys(b).length) return false;
  }
  return shown.mobs === next.mobs || liveCount(shown) === liveCount(next);
}
