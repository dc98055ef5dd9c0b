// The kingdom page's view of buildings and costs, and the few rules it applies
// itself: affordability, free slots, and how durations read. Everything else
// (costs, times, caps, progress) is what the server last reported.

import type { BuildingType } from '../../state/kingdom';
import type { KingdomBuilding, ResourceCost } from '../../state/kingdomRecord';
import type { Building, Kingdom } from '../../state/kingdomStore';
import type { Resources } from '../../state/resourceStore';

export type { KingdomBuilding, ResourceCost };

export type { BuildingType };

/** The members of a cost that the affordability rule compares. */
export type CheckedCost = Pick<ResourceCost, 'gold' | 'wood' | 'stone'> & { iron?: number };

/** The four resources a cost can ask for, in display order. */
export const costKeys = ['gold', 'wood', 'stone', 'iron'] as const;
export type CostKey = (typeof costKeys)[number];

/** Whether the player holds at least the cost of one resource; no iron asked is always met. */
export function holdsEnough(key: CostKey, cost: CheckedCost, resources: Resources): boolean {
  const need = cost[key];
  if (key === 'iron' && !need) return true;
  return resources[key] >= (need as number);
}

/** Gold, wood, stone and (when asked) iron all held; food, mana and gems never count. */
export function canAfford(cost: CheckedCost | undefined, resources: Resources): boolean {
  if (!cost) return false;
  return costKeys.every((key) => holdsEnough(key, cost, resources));
}

/** Slots left for new buildings, never below zero. */
export function freeSlots(kingdom: Pick<Kingdom, 'maxBuildings' | 'buildings'>): number {
  return Math.max(0, kingdom.maxBuildings - kingdom.buildings.length);
}

/** A building can be upgraded while below its cap and not already upgrading. */
export function canUpgrade(building: KingdomBuilding): boolean {
  return building.level < building.maxLevel && !building.isUpgrading;
}

export function anyUpgrading(buildings: readonly Building[]): boolean {
  return buildings.some((b) => (b as KingdomBuilding).isUpgrading === true);
}

/** "{m}m {s}s", minutes not rolled into hours. */
export function minutesAndSeconds(seconds: number): string {
  return `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}

/** A build time: "{m}m {s}s" from a minute on, "{s}s" below. */
export function formatBuildTime(seconds: number): string {
  return seconds >= 60 ? minutesAndSeconds(seconds) : `${seconds}s`;
}
