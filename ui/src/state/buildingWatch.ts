// Notices buildings that finish their upgrade (or construction) between two
// kingdom answers, whichever screen asked: the top bar's poll, the dashboard
// or the kingdom page's own reload. The frame turns them into a sound and,
// when the window is in the background, a desktop notice.

import type { KingdomRecord } from './kingdomRecord';

export interface FinishedBuilding {
  id: string;
  name: string;
  level: number;
}

type Listener = (finished: FinishedBuilding[]) => void;

interface Seen {
  upgrading: boolean;
  name: string;
  level: number;
}

let owner: string | null = null;
let previous = new Map<string, Seen>();
const listeners = new Set<Listener>();

function seenBuildings(kingdom: KingdomRecord): Map<string, Seen> {
  return new Map(
    (kingdom.buildings ?? []).map((b) => [
      b.id,
      { upgrading: b.isUpgrading, name: b.name || b.type, level: b.level },
    ]),
  );
}

/**
 * Compares a kingdom answer with the last one of the same player (`account`,
 * so a change of player never reads as a finished building) and tells the
 * listeners which buildings have finished since.
 */
export function noteKingdomAnswer(account: string | null, kingdom: KingdomRecord): void {
  const now = seenBuildings(kingdom);
  const before = owner === account ? previous : new Map<string, Seen>();
  owner = account;
  previous = now;
  const finished: FinishedBuilding[] = [];
  for (const [id, was] of before) {
    const is = now.get(id);
    if (was.upgrading && is && !is.upgrading) finished.push({ id, name: is.name, level: is.level });
  }
  if (finished.length === 0) return;
  for (const listener of [...listeners]) listener(finished);
}

/** Subscribes to finished buildings; returns the unsubscribe. */
export function onBuildingsFinished(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Forgets the last answer (tests; a sign-out changes the account anyway). */
export function resetBuildingWatch(): void {
  owner = null;
  previous = new Map();
}
