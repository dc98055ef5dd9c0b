import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { readAmounts, readLimits, readProduction, type KingdomRecord } from './kingdomRecord';
import { mergeStored, persistStorage } from './storage';

export interface Resources {
  gold: number;
  wood: number;
  stone: number;
  food: number;
  iron: number;
  mana: number;
  gems: number;
}

/** The six produced resources (gems are never produced: levels and battle-pass tiers pay them). */
export type ProducedResources = Omit<Resources, 'gems'>;

export interface ResourceFields {
  resources: Resources;
  production: ProducedResources;
  maxStorage: ProducedResources;
  totalCollected: ProducedResources;
}

export interface ResourceState extends ResourceFields {
  updateResources(partial: Partial<Resources>): void;
  setResources(resources: Resources): void;
  setMaxStorage(partial: Partial<ProducedResources>): void;
  setTotalCollected(partial: Partial<ProducedResources>): void;
  /**
   * Takes amounts and rates from a kingdom record; with `limits`, storage
   * limits and totals gathered too (the kingdom page leaves those alone).
   */
  takeKingdom(record: KingdomRecord, options: { limits: boolean }): void;
}

const zeroProduced = (): ProducedResources => ({
  gold: 0,
  wood: 0,
  stone: 0,
  food: 0,
  iron: 0,
  mana: 0,
});

export const initialResourceFields = (): ResourceFields => ({
  resources: { ...zeroProduced(), gems: 0 },
  production: zeroProduced(),
  maxStorage: { gold: 10000, wood: 10000, stone: 10000, food: 10000, iron: 5000, mana: 5000 },
  totalCollected: zeroProduced(),
});

export const useResourceStore = create<ResourceState>()(
  persist(
    (set) => ({
      ...initialResourceFields(),
      updateResources: (partial) => set((s) => ({ resources: { ...s.resources, ...partial } })),
      setResources: (resources) => set({ resources }),
      setMaxStorage: (partial) => set((s) => ({ maxStorage: { ...s.maxStorage, ...partial } })),
      setTotalCollected: (partial) =>
        set((s) => ({ totalCollected: { ...s.totalCollected, ...partial } })),
      takeKingdom: (record, { limits }) =>
        set((s) => ({
          resources: readAmounts(record, s.resources.gems),
          production: readProduction(record),
          ...(limits ? readLimits(record) : {}),
        })),
    }),
    {
      name: 'resources-storage',
      version: 0,
      storage: persistStorage<ResourceState>(),
      merge: (stored, current) => mergeStored(stored, current),
    },
  ),
);
