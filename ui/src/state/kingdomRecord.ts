// How the server's kingdom record (GET "/api/kingdom", member `kingdom`, snake
// case) becomes store fields. Pure functions; the stores' actions apply them.

import type { Building, BuildingEffect, Kingdom } from './kingdomStore';
import type { ProducedResources, Resources } from './resourceStore';

export type KingdomRecord = Record<string, unknown>;

/** The cost of a next level as the kingdom store holds it. */
export interface ResourceCost {
  gold: number;
  wood: number;
  stone: number;
  iron: number;
  food: number;
  mana: number;
  gems: number;
}

/** A building as the server reports it, with its upgrade state. */
export interface KingdomBuilding extends Building {
  isUpgrading?: boolean;
  upgradeProgress?: number;
  upgradeCost?: ResourceCost;
  upgradeTime?: number;
  /** Whole seconds the running upgrade still needs, as of the answer that carried it. */
  upgradeRemaining?: number;
}

export const PRODUCED = ['gold', 'wood', 'stone', 'food', 'iron', 'mana'] as const;

export const isRecord = (v: unknown): v is KingdomRecord =>
  typeof v === 'object' && v !== null && !Array.isArray(v);

const num = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) ? v : undefined;

const perProduced = (value: (key: (typeof PRODUCED)[number]) => number): ProducedResources =>
  Object.fromEntries(PRODUCED.map((key) => [key, value(key)])) as unknown as ProducedResources;

/**
 * The seven amounts. Mana is `mana`, or `mana_crystals` where a server sends
 * only that; gems keep the held value unless the record carries them.
 */
export function readAmounts(k: KingdomRecord, heldGems: number): Resources {
  return {
    gold: num(k.gold) ?? 0,
    wood: num(k.wood) ?? 0,
    stone: num(k.stone) ?? 0,
    food: num(k.food) ?? 0,
    iron: num(k.iron) ?? 0,
    mana: num(k.mana) ?? num(k.mana_crystals) ?? 0,
    gems: num(k.gems) ?? heldGems,
  };
}

/** Units per hour from the six `{resource}_per_hour` members. */
export function readProduction(k: KingdomRecord): ProducedResources {
  return perProduced((key) => num(k[`${key}_per_hour`]) ?? 0);
}

const perResource = (v: unknown, fallback: number): ProducedResources =>
  perProduced((key) => (isRecord(v) ? num(v[key]) : undefined) ?? fallback);

/** Storage limits (50000 each when absent) and totals gathered (0 each when absent). */
export function readLimits(k: KingdomRecord): {
  maxStorage: ProducedResources;
  totalCollected: ProducedResources;
} {
  return {
    maxStorage: perResource(k.max_storage, 50000),
    totalCollected: perResource(k.total_resources_gathered, 0),
  };
}

const amount = (value: unknown): number => (typeof value === 'number' ? value : 0);

function mapCost(cost: unknown): ResourceCost | undefined {
  if (cost === undefined || cost === null) return undefined;
  const c = cost as KingdomRecord;
  return {
    gold: c.gold as number,
    wood: c.wood as number,
    stone: c.stone as number,
    iron: amount(c.iron),
    food: 0,
    mana: 0,
    gems: 0,
  };
}

/** One server building record as a store entry: fields copied, the cost completed. */
export function mapBuilding(record: KingdomRecord): KingdomBuilding {
  const building: KingdomBuilding = {
    id: String(record.id),
    type: record.type as string,
    name: record.name as string,
    level: record.level as number,
    maxLevel: record.maxLevel as number,
    image: record.image as string,
    effects: Array.isArray(record.effects) ? (record.effects as BuildingEffect[]) : [],
    isUpgrading: record.isUpgrading === true,
    upgradeProgress: record.upgradeProgress as number | undefined,
  };
  const cost = mapCost(record.upgradeCost);
  if (cost) building.upgradeCost = cost;
  if (record.upgradeTime !== undefined && record.upgradeTime !== null) {
    building.upgradeTime = record.upgradeTime as number;
  }
  const remaining = num(record.upgradeRemaining);
  if (building.isUpgrading && remaining !== undefined) building.upgradeRemaining = remaining;
  return building;
}

/** The kingdom's own fields and its buildings; throws when the record holds no building list. */
export function readKingdom(k: KingdomRecord): Pick<
  Kingdom,
  'name' | 'level' | 'position' | 'power' | 'maxBuildings'
> & {
  buildings: KingdomBuilding[];
} {
  if (!Array.isArray(k.buildings)) throw new Error('the kingdom holds no building list');
  return {
    name: k.name as string,
    level: k.level as number,
    position: { x: k.world_x as number, y: k.world_y as number },
    power: num(k.power) || 0,
    maxBuildings: k.maxBuildings as number,
    buildings: (k.buildings as unknown[]).filter(isRecord).map(mapBuilding),
  };
}
