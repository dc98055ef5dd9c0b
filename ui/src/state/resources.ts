// The one caller of POST "/api/kingdom/collect": the dashboard's Collect
// button, the C shortcut and auto-collect all come here. Overlapping calls
// share one request. The answer's amounts go into the resource store at once,
// and the last collection is kept for whichever screen shows the notice.

import { create } from 'zustand';
import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';
import { isRecord, PRODUCED } from './kingdomRecord';
import { useResourceStore, type ProducedResources, type Resources } from './resourceStore';

export type Collected = Partial<Record<keyof ProducedResources, number>>;

const num = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) ? v : undefined;

/** What a collection brought; throws when the call fails. */
export const collectResources: () => Promise<Collected> = sharedInFlight(
  async () => {
    const answer = await apiClient.post<unknown>(Endpoints.kingdom.collect, {});
    if (isRecord(answer) && isRecord(answer.resources)) {
      const sent = Object.fromEntries(
        Object.entries(answer.resources).filter(([, v]) => num(v) !== undefined),
      ) as Partial<Resources>;
      const store = useResourceStore.getState();
      store.setResources({ ...store.resources, ...sent });
    }
    const amounts = isRecord(answer) && isRecord(answer.collected) ? answer.collected : {};
    return Object.fromEntries(PRODUCED.map((k) => [k, num(amounts[k]) ?? 0])) as Collected;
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
