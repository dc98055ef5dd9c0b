import { describe, expect, it } from 'vitest';
import { mapBuilding as mapServerBuilding, readKingdomAnswer } from './kingdomRecord';

/** One building as the server sends it, read as part of a kingdom answer and mapped. */
function mapBuilding(building: Record<string, unknown>) {
  const [read] = readKingdomAnswer({ kingdom: { buildings: [building] } })?.buildings ?? [];
  if (!read) throw new Error('no building read');
  return mapServerBuilding(read);
}

const serverBuilding = {
  id: 7,
  type: 'farm',
  name: 'Farm',
  level: 2,
  maxLevel: 15,
  image: '/images/building-farm.jpg',
  description: 'Grows food',
  effects: [{ type: 'production', value: '+240/h Food' }],
  isUpgrading: true,
  upgradeProgress: 40,
  upgradeCost: { gold: 256, wood: 410, stone: 100 },
  upgradeTime: 90,
};

describe('mapBuilding', () => {
  it('copies the record and completes the cost: missing iron and food, mana, gems are 0', () => {
    expect(mapBuilding(serverBuilding)).toEqual({
      id: '7',
      type: 'farm',
      name: 'Farm',
      level: 2,
      maxLevel: 15,
      image: '/images/building-farm.jpg',
      effects: [{ type: 'production', value: '+240/h Food' }],
      isUpgrading: true,
      upgradeProgress: 40,
      upgradeCost: { gold: 256, wood: 410, stone: 100, iron: 0, food: 0, mana: 0, gems: 0 },
      upgradeTime: 90,
    });
  });

  it('keeps a given iron amount', () => {
    const b = mapBuilding({
      ...serverBuilding,
      upgradeCost: { gold: 1, wood: 2, stone: 3, iron: 4 },
    });
    expect(b.upgradeCost?.iron).toBe(4);
  });

  it('leaves cost and time absent when the server sent none (building at its cap)', () => {
    const atCap: Record<string, unknown> = { ...serverBuilding, level: 15, isUpgrading: false };
    delete atCap.upgradeCost;
    delete atCap.upgradeTime;
    const b = mapBuilding(atCap);
    expect('upgradeCost' in b).toBe(false);
    expect('upgradeTime' in b).toBe(false);
    expect(b.isUpgrading).toBe(false);
  });
});
