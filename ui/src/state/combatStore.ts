import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { mergeStored, persistStorage } from './storage';

export interface Unit {
  id: string;
  type: string;
  name: string;
  level: number;
  hp: number;
  maxHp: number;
  xp: number;
  maxXp: number;
  attack: number;
  defense: number;
  speed: number;
  image: string;
  count: number;
  status: string;
}

export interface CombatState {
  units: Unit[];
  selectedUnits: string[];
  formation: string;
  selectUnit(id: string): void;
  deselectUnit(id: string): void;
  clearSelection(): void;
}

type UnitRow = [
  string,
  string,
  string,
  number,
  number,
  number,
  number,
  number,
  number,
  number,
  string,
  number,
];

const unit = ([
  id,
  type,
  name,
  level,
  hp,
  xp,
  maxXp,
  attack,
  defense,
  speed,
  image,
  count,
]: UnitRow): Unit => ({
  id,
  type,
  name,
  level,
  hp,
  maxHp: hp,
  xp,
  maxXp,
  attack,
  defense,
  speed,
  image: `/images/${image}`,
  count,
  status: 'idle',
});

export const initialUnits = (): Unit[] =>
  (
    [
      ['1', 'knight', 'Knights', 12, 100, 450, 1000, 45, 60, 20, 'unit-knight.jpg', 5],
      ['2', 'archer', 'Archers', 8, 60, 320, 800, 55, 25, 40, 'unit-archer.jpg', 3],
      ['3', 'mage', 'Mages', 5, 40, 180, 600, 70, 15, 30, 'unit-mage.jpg', 2],
      ['4', 'healer', 'Healers', 6, 50, 250, 700, 20, 30, 35, 'unit-healer.jpg', 2],
    ] satisfies UnitRow[]
  ).map(unit);

export const useCombatStore = create<CombatState>()(
  persist(
    (set) => ({
      units: initialUnits(),
      selectedUnits: [],
      formation: 'balanced',
      selectUnit: (id) => set((s) => ({ selectedUnits: [...s.selectedUnits, id] })),
      deselectUnit: (id) =>
        set((s) => ({ selectedUnits: s.selectedUnits.filter((u) => u !== id) })),
      clearSelection: () => set({ selectedUnits: [] }),
    }),
    {
      name: 'combat-storage',
      version: 0,
      storage: persistStorage<CombatState>(),
      merge: (stored, current) => mergeStored(stored, current),
    },
  ),
);
