// The arena page's fixed tables and the small rules it applies on its own:
// training cost, quantity bounds, the names of trained units, reading lists.

export interface CombatUnit {
  id: string;
  type: string;
  name: string;
  level: number;
  count: number;
  hp: number;
  maxHp: number;
  attack: number;
  defense: number;
  speed: number;
  status: string;
}

export interface BattleEntry {
  id: string;
  name: string;
  hp: number;
  maxHp: number;
  type?: string;
}

export interface CombatInstance {
  id: string;
  name: string;
  round: number;
  type: string;
  status: string;
  playerUnits: BattleEntry[];
  enemyUnits: BattleEntry[];
  rewards?: { type: string; amount: number }[];
}

export interface WorldBoss {
  id: string;
  name: string;
  level?: number;
  hp: number;
  maxHp: number;
  attack: number;
  defense: number;
  participants: number;
  rewardPool: number;
}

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

/** A list from the server as the page's records; entries that are not objects are dropped. */
export function recordsOf<T>(list: unknown[]): T[] {
  return list.filter((e): e is T => typeof e === 'object' && e !== null);
}
