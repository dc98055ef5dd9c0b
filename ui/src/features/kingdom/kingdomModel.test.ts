import { describe, expect, it } from 'vitest';
import type { Resources } from '../../state/resourceStore';
import {
  canAfford,
  formatBuildTime,
  freeSlots,
  minutesAndSeconds,
  type CheckedCost,
} from './kingdomModel';
import { mapBuilding } from '../../state/kingdomRecord';

describe('canAfford', () => {
  const held: Resources = { gold: 100, wood: 50, stone: 20, food: 0, iron: 5, mana: 0, gems: 0 };
  const cost = (c: Partial<CheckedCost>): CheckedCost => ({ gold: 0, wood: 0, stone: 0, ...c });

  it.each<[string, CheckedCost | undefined, boolean]>([
    ['exact amounts', cost({ gold: 100, wood: 50, stone: 20, iron: 5 }), true],
    ['one gold short', cost({ gold: 101 }), false],
    ['one wood short', cost({ wood: 51 }), false],
    ['one stone short', cost({ stone: 21 }), false],
    ['one iron short', cost({ iron: 6 }), false],
    ['iron 0 is ignored', cost({ gold: 1, iron: 0 }), true],
    ['iron absent is ignored', cost({ gold: 1 }), true],
    ['no cost at all', undefined, false],
  ])('%s', (_name, c, expected) => {
    expect(canAfford(c, held)).toBe(expected);
  });

  it('never compares food, mana or gems', () => {
    const poor: Resources = { gold: 10, wood: 10, stone: 10, food: 0, iron: 0, mana: 0, gems: 0 };
    const c = { gold: 10, wood: 10, stone: 10, iron: 0, food: 99, mana: 99, gems: 99 };
    expect(canAfford(c, poor)).toBe(true);
  });

  it('treats iron as absent-or-zero only: iron asked with none held is not affordable', () => {
    const noIron: Resources = { ...held, iron: 0 };
    expect(canAfford(cost({ iron: 1 }), noIron)).toBe(false);
  });
});

describe('freeSlots', () => {
  it.each([
    [6, 4, 2],
    [6, 6, 0],
    [3, 5, 0],
    [0, 1, 0],
  ])('%i slots with %i buildings leave %i', (maxBuildings, count, expected) => {
    const buildings = Array.from({ length: count }, (_, i) =>
      mapBuilding({
        id: String(i),
        type: 'farm',
        name: 'Farm',
        level: 1,
        maxLevel: 5,
        image: '',
        effects: [],
        isUpgrading: false,
      }),
    );
    expect(freeSlots({ maxBuildings, buildings })).toBe(expected);
  });
});

describe('durations', () => {
  it.each([
    [0, '0s'],
    [45, '45s'],
    [59, '59s'],
    [60, '1m 0s'],
    [90, '1m 30s'],
    [3600, '60m 0s'],
    [7325, '122m 5s'],
  ])('build time %i s reads %s', (seconds, text) => {
    expect(formatBuildTime(seconds)).toBe(text);
  });

  it('upgrade times always read in minutes and seconds', () => {
    expect(minutesAndSeconds(45)).toBe('0m 45s');
    expect(minutesAndSeconds(5400)).toBe('90m 0s');
  });
});
