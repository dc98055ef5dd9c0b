// The server's kingdom answer (GET "/api/kingdom", member `kingdom`, snake
// case), checked once into a typed record, and how that record becomes store
// fields. The stores' actions apply the pure mappings below.
//
// A kingdom may lack any of its own members and still shows: what it lacks
// keeps the held value or takes its default (mana as `mana_crystals`, 50000
// storage). A building must carry its id, type and levels, without which it can
// be neither drawn nor ordered. Any member present with the wrong type makes
// the whole answer a failure.

import { answerOf, bool, id, listOf, num, optional, or, record, text, type Reader } from './answer';
import type { Building, Kingdom } from './kingdomStore';
import type { ProducedResources, Resources } from './resourceStore';

export const PRODUCED = ['gold', 'wood', 'stone', 'food', 'iron', 'mana'] as const;
type Produced = (typeof PRODUCED)[number];

const perProduced = <T>(value: (key: Produced) => T): Record<Produced, T> =>
  Object.fromEntries(PRODUCED.map((key) => [key, value(key)])) as Record<Produced, T>;

const readCost = record({ gold: num, wood: num, stone: num, iron: optional(num) });

const readBuilding = record({
  id,
  type: text,
  name: or(text, ''),
  level: num,
  maxLevel: num,
  image: or(text, ''),
  effects: or(listOf(record({ type: text, value: text })), []),
  isUpgrading: or(bool, false),
  upgradeProgress: optional(num),
  upgradeCost: optional(readCost),
  upgradeTime: optional(num),
  upgradeRemaining: optional(num),
});

/** A building as the server sends it. */
export type ServerBuilding = ReturnType<typeof readBuilding>;

/** Six amounts, one per produced resource, each of which may be missing. */
const readPerResource = optional(record(perProduced(() => optional(num))));

const readKingdomRecord = record({
  name: optional(text),
  level: optional(num),
  world_x: optional(num),
  world_y: optional(num),
  power: optional(num),
  maxBuildings: optional(num),
  buildings: optional(listOf(readBuilding)),
  gold: optional(num),
  wood: optional(num),
  stone: optional(num),
  food: optional(num),
  iron: optional(num),
  mana: optional(num),
  mana_crystals: optional(num),
  gems: optional(num),
  ...(Object.fromEntries(PRODUCED.map((key) => [`${key}_per_hour`, optional(num)])) as Record<
    `${Produced}_per_hour`,
    Reader<number | undefined>
  >),
  max_storage: readPerResource,
  total_resources_gathered: readPerResource,
});

/** The kingdom as the server sends it. */
export type KingdomRecord = ReturnType<typeof readKingdomRecord>;

const readAnswer = answerOf('kingdom', record({ kingdom: optional(readKingdomRecord) }));

/** The kingdom of a kingdom answer, or undefined when it holds none; throws when malformed. */
export const readKingdomAnswer = (answer: unknown): KingdomRecord | undefined =>
  readAnswer(answer).kingdom;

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

/** A building as the store holds it, with its upgrade state. */
export interface KingdomBuilding extends Building {
  isUpgrading?: boolean;
  upgradeProgress?: number;
  upgradeCost?: ResourceCost;
  upgradeTime?: number;
  /** Whole seconds the running upgrade still needs, as of the answer that carried it. */
  upgradeRemaining?: number;
}

/**
 * The seven amounts. Mana is `mana`, or `mana_crystals` where a server sends
 * only that; gems keep the held value unless the record carries them.
 */
export function readAmounts(k: KingdomRecord, heldGems: number): Resources {
  return {
    gold: k.gold ?? 0,
    wood: k.wood ?? 0,
    stone: k.stone ?? 0,
    food: k.food ?? 0,
    iron: k.iron ?? 0,
    mana: k.mana ?? k.mana_crystals ?? 0,
    gems: k.gems ?? heldGems,
  };
}

/** Units per hour from the six `{resource}_per_hour` members. */
export function readProduction(k: KingdomRecord): ProducedResources {
  return perProduced((key) => k[`${key}_per_hour`] ?? 0);
}

/** Storage limits (50000 each when absent) and totals gathered (0 each when absent). */
export function readLimits(k: KingdomRecord): {
  maxStorage: ProducedResources;
  totalCollected: ProducedResources;
} {
  return {
    maxStorage: perProduced((key) => k.max_storage?.[key] ?? 50000),
    totalCollected: perProduced((key) => k.total_resources_gathered?.[key] ?? 0),
  };
}

/** One server building as a store entry: the cost completed, the remaining time only while upgrading. */
export function mapBuilding(b: ServerBuilding): KingdomBuilding {
  const building: KingdomBuilding = {
    id: b.id,
    type: b.type,
    name: b.name,
    level: b.level,
    maxLevel: b.maxLevel,
    image: b.image,
    effects: b.effects,
    isUpgrading: b.isUpgrading,
    upgradeProgress: b.upgradeProgress,
  };
  if (b.upgradeCost) {
    building.upgradeCost = { iron: 0, ...b.upgradeCost, food: 0, mana: 0, gems: 0 };
  }
  if (b.upgradeTime !== undefined) building.upgradeTime = b.upgradeTime;
  if (b.isUpgrading && b.upgradeRemaining !== undefined) {
    building.upgradeRemaining = b.upgradeRemaining;
  }
  return building;
}

type KingdomFields = Partial<Pick<Kingdom, 'name' | 'level' | 'position' | 'maxBuildings'>> &
  Pick<Kingdom, 'power'> & { buildings: KingdomBuilding[] };

/**
 * The kingdom's own fields and its buildings; throws when the record holds no
 * building list. A member the record lacks is left out, so the store keeps the
 * value it holds rather than taking an empty one; power without a figure is 0.
 */
export function readKingdom(k: KingdomRecord): KingdomFields {
  if (!k.buildings) throw new Error('the kingdom holds no building list');
  const fields: KingdomFields = { power: k.power ?? 0, buildings: k.buildings.map(mapBuilding) };
  if (k.name !== undefined) fields.name = k.name;
  if (k.level !== undefined) fields.level = k.level;
  if (k.maxBuildings !== undefined) fields.maxBuildings = k.maxBuildings;
  if (k.world_x !== undefined && k.world_y !== undefined) {
    fields.position = { x: k.world_x, y: k.world_y };
  }
  return fields;
}
