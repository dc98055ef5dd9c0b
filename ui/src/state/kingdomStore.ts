import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { readKingdom, type KingdomRecord } from './kingdomRecord';
import { mergeStored, persistStorage } from './storage';

export interface BuildingEffect {
  type: string;
  value: string;
}

export interface Building {
  id: string;
  type: string;
  name: string;
  level: number;
  maxLevel: number;
  image: string;
  effects: BuildingEffect[];
  [member: string]: unknown;
}

export interface Kingdom {
  name: string;
  position: { x: number; y: number };
  level: number;
  power: number;
  faction: string;
  buildings: Building[];
  maxBuildings: number;
  [member: string]: unknown;
}

export interface KingdomState {
  kingdom: Kingdom;
  updateKingdom(partial: Partial<Kingdom>): void;
  setBuildings(buildings: Building[]): void;
  upgradeBuilding(id: string): void;
  /** Merges the record's kingdom fields and replaces the building list; throws on a record without buildings. */
  takeKingdom(record: KingdomRecord): void;
}

const building = (
  id: string,
  type: string,
  name: string,
  level: number,
  maxLevel: number,
  image: string,
  effects: [string, string][],
): Building => ({
  id,
  type,
  name,
  level,
  maxLevel,
  image: `/images/${image}`,
  effects: effects.map(([t, value]) => ({ type: t, value })),
});

export const initialKingdom = (): Kingdom => ({
  name: 'Shadow Keep',
  position: { x: 45, y: 67 },
  level: 12,
  power: 12500,
  faction: 'Shadow Legion',
  maxBuildings: 6,
  buildings: [
    building('1', 'castle', 'Castle', 12, 20, 'building-castle.jpg', [
      ['power', '+500'],
      ['defense', '+20%'],
    ]),
    building('2', 'barracks', 'Barracks', 8, 15, 'building-barracks.jpg', [
      ['training', '+25%'],
      ['capacity', '+50'],
    ]),
    building('3', 'farm', 'Farm', 10, 15, 'building-farm.jpg', [['food', '+200/min']]),
    building('4', 'mine', 'Mine', 6, 15, 'building-mine.jpg', [
      ['iron', '+30/min'],
      ['stone', '+20/min'],
    ]),
    building('5', 'lumberMill', 'Lumber Mill', 7, 15, 'building-lumber.jpg', [['wood', '+80/min']]),
    building('6', 'mageTower', 'Mage Tower', 5, 15, 'building-mage.jpg', [
      ['mana', '+25/min'],
      ['research', '+15%'],
    ]),
  ],
});

export const useKingdomStore = create<KingdomState>()(
  persist(
    (set) => ({
      kingdom: initialKingdom(),
      updateKingdom: (partial) => set((s) => ({ kingdom: { ...s.kingdom, ...partial } })),
      setBuildings: (buildings) => set((s) => ({ kingdom: { ...s.kingdom, buildings } })),
      upgradeBuilding: (id) =>
        set((s) => ({
          kingdom: {
            ...s.kingdom,
            buildings: s.kingdom.buildings.map((b) =>
              b.id === id ? { ...b, level: b.level + 1 } : b,
            ),
          },
        })),
      takeKingdom: (record) => {
        const { buildings, ...fields } = readKingdom(record);
        set((s) => ({ kingdom: { ...s.kingdom, ...fields, buildings } }));
      },
    }),
    {
      name: 'kingdom-storage',
      version: 0,
      storage: persistStorage<KingdomState>(),
      merge: (stored, current) => mergeStored(stored, current),
    },
  ),
);
