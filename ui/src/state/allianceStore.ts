import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { mergeStored, persistStorage } from './storage';

/** The alliance record as the server sends it. */
export type Alliance = Record<string, unknown>;

export interface AllianceState {
  myAlliance: Alliance | null;
  setMyAlliance(alliance: Alliance): void;
  clearAlliance(): void;
}

export const useAllianceStore = create<AllianceState>()(
  persist(
    (set) => ({
      myAlliance: null,
      setMyAlliance: (myAlliance) => set({ myAlliance }),
      clearAlliance: () => set({ myAlliance: null }),
    }),
    {
      name: 'alliance-storage',
      version: 0,
      storage: persistStorage<AllianceState>(),
      merge: (stored, current) => mergeStored(stored, current),
    },
  ),
);
