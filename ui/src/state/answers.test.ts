// Every area's reader against malformed answers: a member missing, null, of
// the wrong kind, or text where a number belongs. Each must end its call with
// an AnswerError naming the member, never a crash deeper in, never a record
// holding the bad value.
import { describe, expect, it } from 'vitest';
import { installFakeHost, ok } from '../test/fakeHost';
import { serverKingdom } from '../test/kingdomFixture';
import { chooseArchetype, fetchAccount, fetchArchetypes } from './account';
import { fetchMyAlliance } from './alliance';
import { AnswerError } from './answer';
import { fetchSeason } from './battlePass';
import { fetchArmy, fetchCombatInstances } from './combat';
import { fetchRecipes } from './crafting';
import { fetchExpStats } from './experience';
import { fetchInventory } from './inventory';
import { fetchBuildingTypes, fetchKingdom } from './kingdom';
import { fetchRanking } from './leaderboard';
import { fetchQuests } from './quests';
import { collectResources } from './resources';
import { fetchSkills } from './skills';
import { fetchMobs } from './world';

interface Area {
  /** What the call returns for a well-formed answer. */
  call: () => Promise<unknown>;
  good: Record<string, unknown> | Record<string, unknown>[];
  /** A number the reader cannot do without, as the failure names it. */
  required?: string;
  /** A number the answer may leave out. */
  optionalNumber?: string;
  /** A list or record member, as the failure names it. */
  list?: string;
}

const areas: Record<string, Area> = {
  account: {
    call: fetchAccount,
    good: { id: 1, level: 3, position_x: 250, created_at: '2026-01-05T10:00:00Z' },
    optionalNumber: 'level',
  },
  archetypes: {
    call: fetchArchetypes,
    good: {
      archetypes: [
        {
          id: 'vanguard',
          name: 'Vanguard',
          startingStats: { maxHp: 120, atk: 18, def: 14, crit: 0.05 },
          passive: { label: 'Shield Wall' },
        },
      ],
    },
    required: 'archetypes[0].startingStats.atk',
    list: 'archetypes',
  },
  'archetype choice': {
    call: () => chooseArchetype('exile'),
    good: { archetype: { id: 'exile', name: 'Exile', level: 1 } },
    list: 'archetype',
  },
  'enemy list': {
    call: fetchMobs,
    good: [{ id: 'mob-1', name: 'Orc', position_x: 47, position_y: 61, x: 47, y: 61 }],
    required: '[0].position_y',
    optionalNumber: '[0].max_hp',
    list: '[0]',
  },
  kingdom: {
    call: fetchKingdom,
    good: { kingdom: serverKingdom() },
    required: 'kingdom.buildings[0].level',
    optionalNumber: 'kingdom.max_storage.gold',
    list: 'kingdom.buildings',
  },
  'building types': {
    call: fetchBuildingTypes,
    good: {
      buildingTypes: [
        { type: 'farm', name: 'Farm', cost: { gold: 50, wood: 80, stone: 20 }, buildTime: 45 },
      ],
    },
    required: 'buildingTypes[0].cost.gold',
    optionalNumber: 'buildingTypes[0].cost.iron',
    list: 'buildingTypes',
  },
  experience: {
    call: fetchExpStats,
    good: { level: 7, exp: 2500, nextLevelExp: 500, totalStats: { power: 1530 } },
    optionalNumber: 'totalStats.power',
    list: 'totalStats',
  },
  'battle pass': {
    call: fetchSeason,
    good: {
      currentTier: 2,
      tiers: [{ tier: 1, freeReward: { name: 'Coins', amount: 250, icon: 'coins' } }],
      challenges: [{ id: 'c1', current: 3, target: 10 }],
    },
    required: 'tiers[0].tier',
    optionalNumber: 'currentTier',
    list: 'challenges',
  },
  leaderboard: {
    call: () => fetchRanking('level'),
    good: { entries: [{ rank: 1, username: 'ada', level: 3 }], own: null },
    required: 'entries[0].rank',
    optionalNumber: 'entries[0].power',
    list: 'entries',
  },
  collection: {
    call: collectResources,
    good: { resources: { gold: 120 }, collected: { gold: 20 } },
    optionalNumber: 'collected.gold',
    list: 'collected',
  },
  skills: {
    call: fetchSkills,
    good: {
      categories: ['combat'],
      skills: [
        {
          id: 's1',
          name: 'Blade',
          category: 'combat',
          maxLevel: 5,
          effect: { type: 'attack', value: 2 },
        },
      ],
    },
    required: 'skills[0].maxLevel',
    optionalNumber: 'skillPoints',
    list: 'skills',
  },
  quests: {
    call: fetchQuests,
    good: { quests: [{ id: 'q1', name: 'Hunt', objectives: [{ target: 3 }] }] },
    required: 'quests[0].objectives[0].target',
    optionalNumber: 'quests[0].difficulty',
    list: 'quests',
  },
  crafting: {
    call: fetchRecipes,
    good: {
      recipes: [
        {
          id: 'r1',
          name: 'Iron Sword',
          craftTime: 60,
          materials: [{ itemId: 'iron', name: 'Iron', quantity: 3 }],
          result: { itemId: 'sword', quantity: 1 },
        },
      ],
    },
    required: 'recipes[0].materials[0].quantity',
    optionalNumber: 'recipes[0].levelRequired',
    list: 'recipes',
  },
  inventory: {
    call: fetchInventory,
    good: { items: [{ id: 1, itemId: 'sword', name: 'Sword', type: 'weapon', quantity: 1 }] },
    required: 'items[0].quantity',
    optionalNumber: 'items[0].level',
    list: 'items',
  },
  army: {
    call: fetchArmy,
    good: {
      data: [
        {
          id: 'u1',
          type: 'archer',
          name: 'Archer',
          count: 4,
          hp: 10,
          maxHp: 10,
          attack: 3,
          defense: 1,
          speed: 2,
          status: 'idle',
        },
      ],
      units: [{ type: 'archer', count: 4 }],
    },
    required: 'data[0].hp',
    optionalNumber: 'units[0].count',
    list: 'data',
  },
  battles: {
    call: fetchCombatInstances,
    good: { data: [{ id: 'b1', name: 'Raid', status: 'active', playerUnits: [] }] },
    optionalNumber: 'data[0].round',
    list: 'data[0].playerUnits',
  },
  alliance: {
    call: fetchMyAlliance,
    good: { alliance: { id: 4, name: 'Wolves', level: 2 }, members: [], chat: [] },
    optionalNumber: 'alliance.level',
    list: 'members',
  },
};

/** A copy of `answer` with the member at `path` (as a failure names it) set, or removed when undefined. */
function change(answer: unknown, path: string, value: unknown): unknown {
  const copy = structuredClone(answer) as Record<string, unknown>;
  const keys = path.split(/[.[\]]+/).filter(Boolean);
  const last = keys.pop() as string;
  let at: Record<string, unknown> = copy;
  for (const key of keys) at = at[key] as Record<string, unknown>;
  if (value === undefined) Reflect.deleteProperty(at, last);
  else at[last] = value;
  return copy;
}

async function failureOf(area: Area, answer: unknown): Promise<unknown> {
  installFakeHost({ api_request: () => ok(answer) });
  return area.call().then(
    () => null,
    (error: unknown) => error,
  );
}

function malformed(area: Area): [string, unknown, string][] {
  const cases: [string, unknown, string][] = Array.isArray(area.good)
    ? [
        ['text instead of a list', 'done', 'the answer is not a list'],
        ['a record instead of a list', { error: 'x' }, 'the answer is not a list'],
      ]
    : [
        ['text instead of a record', 'done', 'the answer is not a record'],
        ['a list instead of a record', [area.good], 'the answer is not a record'],
      ];
  if (area.list) {
    cases.push([
      `a number at ${area.list}`,
      change(area.good, area.list, 7),
      `${area.list} is not a`,
    ]);
  }
  for (const path of [area.required, area.optionalNumber].filter((p) => p !== undefined)) {
    cases.push(
      [`text at ${path}`, change(area.good, path, '12'), `${path} is not a number`],
      [`a record at ${path}`, change(area.good, path, { n: 1 }), `${path} is not a number`],
      [`NaN at ${path}`, change(area.good, path, Number.NaN), `${path} is not a number`],
    );
  }
  if (area.required) {
    cases.push(
      [
        `${area.required} missing`,
        change(area.good, area.required, undefined),
        `${area.required} is not a number`,
      ],
      [
        `null at ${area.required}`,
        change(area.good, area.required, null),
        `${area.required} is not a number`,
      ],
    );
  }
  return cases;
}

describe.each(Object.entries(areas))('the %s reader', (_, area) => {
  it('takes the well-formed answer', async () => {
    expect(await failureOf(area, area.good)).toBeNull();
  });

  it.each(malformed(area))('fails its call on %s', async (_, answer, names) => {
    const failure = await failureOf(area, answer);
    expect(failure).toBeInstanceOf(AnswerError);
    const { message } = failure as AnswerError;
    expect(message).toMatch(/^The server sent an unexpected [\w -]+ answer \(.+\)$/);
    expect(message).toContain(names);
  });
});
