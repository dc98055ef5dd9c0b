// The arena page's fixed tables and the small rules it applies on its own:
// training cost, quantity bounds, the names of trained units, reading lists.

export type { BattleEntry, CombatInstance, CombatUnit, WorldBoss } from '../../state/combat';
import type { CombatUnit } from '../../state/combat';

export type CombatAction = 'attack' | 'defend' | 'special' | 'retreat';

export interface Formation {
  id: string;
  name: string;
  description: string;
  bonus: { type: string; value: number };
}

export const FORMATIONS: Formation[] = [
  {
    id: 'balanced',
    name: 'Balanced',
    description: 'Balanced offense and defense',
    bonus: { type: 'all', value: 5 },
  },
  {
    id: 'offensive',
    name: 'Offensive',
    description: 'Focus on attack power',
    bonus: { type: 'attack', value: 15 },
  },
  {
    id: 'defensive',
    name: 'Defensive',
    description: 'Focus on defense',
    bonus: { type: 'defense', value: 15 },
  },
  {
    id: 'speed',
    name: 'Swift Strike',
    description: 'Focus on speed',
    bonus: { type: 'speed', value: 20 },
  },
];

export const bonusText = ({ bonus }: Formation) => `+${bonus.value}% ${bonus.type}`;

export const UNIT_TYPES = [
  { key: 'knight', label: 'Knight (Tank)', gold: 100, food: 50 },
  { key: 'archer', label: 'Archer (Ranged)', gold: 120, food: 40 },
  { key: 'mage', label: 'Mage (Magic)', gold: 150, food: 30 },
  { key: 'healer', label: 'Healer (Support)', gold: 130, food: 45 },
] as const;

/** What training `quantity` units of `type` is shown to cost; unknown types cost as knights. */
export function trainingCost(type: string, quantity: number): { gold: number; food: number } {
  const row = UNIT_TYPES.find((t) => t.key === type) ?? UNIT_TYPES[0];
  return { gold: row.gold * quantity, food: row.food * quantity };
}

export const MIN_QUANTITY = 1;
export const MAX_QUANTITY = 100;

/** A typed quantity: a decimal integer held within 1–100, 1 when it is not a number. */
export function readQuantity(text: string): number {
  const value = Number.parseInt(text, 10);
  if (Number.isNaN(value)) return MIN_QUANTITY;
  return Math.min(MAX_QUANTITY, Math.max(MIN_QUANTITY, value));
}

/** Names of `quantity` new units of `type`, numbered on from the army's units of that type. */
export function trainingNames(army: CombatUnit[], type: string, quantity: number): string[] {
  const held = army.filter((u) => u.type === type).length;
  const title = type.charAt(0).toUpperCase() + type.slice(1);
  return Array.from({ length: quantity }, (_, i) => `${title} ${held + i + 1}`);
}

export const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);
