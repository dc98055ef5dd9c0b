import { expect, it } from 'vitest';
import type { Account } from '../../state/account';
import type { ExpStats } from '../../state/experience';
import { archetypeText, experienceLine, joinDateText, profileRecord } from './profileModel';

const now = new Date('2026-03-01T12:00:00Z');

it('takes the defaults for whatever the answers lack', () => {
  const cases: [Account, ExpStats | null, Partial<ReturnType<typeof profileRecord>>][] = [
    [{}, null, { level: 1, totalExp: 0, nextLevelExp: 1000, expProgress: 0, joinDate: now }],
    [
      { level: 4, total_exp: 2600, created_at: '2026-01-05T10:00:00Z' },
      { nextLevelExp: 2000, expProgress: 5 },
      {
        level: 4,
        totalExp: 2600,
        nextLevelExp: 2000,
        expProgress: 5,
        joinDate: new Date('2026-01-05T10:00:00Z'),
      },
    ],
    [{ created_at: 'not a date' }, {}, { level: 1, nextLevelExp: 1000, joinDate: null }],
  ];
  for (const [me, stats, expected] of cases) {
    expect(profileRecord(me, stats, now)).toMatchObject(expected);
  }
});

it('counts what the server knows and leaves the rest at 0', () => {
  const record = profileRecord(
    {},
    { totalStats: { battlesWon: 3, battlesLost: 2, questsCompleted: 4, resourcesGathered: 1500 } },
  );
  expect(record.counters).toEqual({
    battlesWon: 3,
    battlesLost: 2,
    questsCompleted: 4,
    resourcesGathered: 1500,
    enemiesDefeated: 0,
    playTime: 0,
  });
  expect(profileRecord({}, null).counters.battlesWon).toBe(0);
});

it('writes the experience line with the total grouped and the sum plain', () => {
  expect(experienceLine(profileRecord({ total_exp: 1500 }, { nextLevelExp: 500 }))).toBe(
    '1,500 / 2000 Hero XP',
  );
  expect(experienceLine(null)).toBe('0 / 0 Hero XP');
  expect(joinDateText(null)).toBe('Unknown');
});

it('names the known archetypes with a capital and every other one Unknown', () => {
  expect(['vanguard', 'exile', undefined, 'paladin', ''].map(archetypeText)).toEqual([
    'Vanguard',
    'Exile',
    'Unknown',
    'Unknown',
    'Unknown',
  ]);
});
