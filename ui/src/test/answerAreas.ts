// The call of every area that reads a server answer, with a well-formed answer
// for it and the members its readers must refuse when malformed. Shared by the
// tests of single malformed members and the property tests of arbitrary answers.
import { serverKingdom } from './kingdomFixture';
import { chooseArchetype, fetchAccount, fetchArchetypes } from '../state/account';
import { fetchMyAlliance } from '../state/alliance';
import { fetchSeason } from '../state/battlePass';
import { fetchArmy, fetchCombatInstances } from '../state/combat';
import { fetchRecipes } from '../state/crafting';
import { fetchExpStats } from '../state/experience';
import { fetchInventory } from '../state/inventory';
import { fetchBuildingTypes, fetchKingdom } from '../state/kingdom';
import { fetchRanking } from '../state/leaderboard';
import { fetchQuests } from '../state/quests';
import { collectResources } from '../state/resources';
import { fetchSkills } from '../state/skills';
import { fetchMobs } from '../state/world';

export interface Area {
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

export const answerAreas: Record<string, Area> = {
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
