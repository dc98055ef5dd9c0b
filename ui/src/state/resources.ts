// The resources area. The one caller of POST "/api/kingdom/collect": the
// dashboard's Collect button, the C shortcut and auto-collect all come here.
// Overlapping calls share one request. The answer's amounts and running totals go
// into the resource store at once,
// and the last collection is kept for whichever screen shows the notice.

import { create } from 'zustand';
import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';
import { answerOf, num, optional, or, record, tableOf } from './answer';
import { PRODUCED } from './kingdomRecord';
import { useResourceStore, type ProducedResources, type Resources } from './resourceStore';

export type Collected = Partial<Record<keyof ProducedResources, number>>;

// Every member may be missing (the collection then brought nothing); an amount
// that is not a number makes the whole answer a failure.
const readCollection = answerOf(
  'collection',
  record({
    resources: optional(tableOf(num)),
    collected: or(tableOf(num), {} as Record<string, number>),
    total_resources_gathered: optional(tableOf(num)),
  }),
);

/** What a collection brought; throws when the call fails. */
export const collectResources: () => Promise<Collected> = sharedInFlight(
  async () => {
    const answer = readCollection(await apiClient.post<unknown>(Endpoints.kingdom.collect, {}));
    const store = useResourceStore.getState();
    if (answer.resources) {
      store.setResources({ ...store.resources, ...(answer.resources as Partial<Resources>) });
    }
    // The running totals move with the collection ("Total Collected" on the cards).
    if (answer.total_resources_gathered) {
      store.setTotalCollected(answer.total_resources_gathered as Partial<ProducedResources>);
    }
    return Object.fromEntries(PRODUCED.map((k) => [k, answer.collected[k] ?? 0])) as Collected;
  },
  () => apiClient.token,
);

export const gainedAny = (c: Collected) => Object.values(c).some((v) => (v ?? 0) > 0);

export interface CollectNoticeState {
  /** The last collection announced to the player, numbered so a repeat shows again. */
  notice: { amounts: Collected; at: number; seq: number } | null;
  /** How many screens show the notice themselves (the dashboard's resources panel). */
  viewers: number;
  announce(amounts: Collected, at?: number): void;
  addViewer(): () => void;
}

export const useCollectNotice = create<CollectNoticeState>()((set) => ({
  notice: null,
  viewers: 0,
  announce: (amounts, at = Date.now()) =>
    set((s) => ({ notice: { amounts, at, seq: (s.notice?.seq ?? 0) + 1 } })),
  addViewer: () => {
    set((s) => ({ viewers: s.viewers + 1 }));
    return () => set((s) => ({ viewers: s.viewers - 1 }));
  },
}));
