import { afterEach, describe, expect, it, vi } from 'vitest';
import { loadQuestLists, questStorageKey } from '../../state/questStorage';
import {
  difficultyStars,
  fallbackQuests,
  mergeQuests,
  progressPercent,
  sortIntoTabs,
  type Quest,
} from './questModel';

const quest = (id: string, over: Partial<Quest> = {}): Quest => ({
  id,
  name: id,
  description: '',
  type: 'story',
  rewards: { exp: 1, gold: 1 },
  objectives: [],
  ...over,
});
const objectives = (...pairs: [number, number][]) =>
  pairs.map(([current, target]) => ({ description: 'x', current, target }));

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('merging the three lists', () => {
  it('appends daily and weekly quests not yet listed, with their kind set', () => {
    const merged = mergeQuests(
      [quest('a', { type: 'gather' })],
      [quest('a'), quest('d', { type: 'gather' })],
      [quest('d'), quest('w')],
    );
    expect(merged.map((q) => [q.id, q.type])).toEqual([
      ['a', 'gather'],
      ['d', 'daily'],
      ['w', 'weekly'],
    ]);
  });

  it('counts failed lists as empty', () => {
    expect(mergeQuests(undefined, undefined, [quest('w')])).toHaveLength(1);
  });

  it('sorts by status in list order and leaves other statuses out', () => {
    const tabs = sortIntoTabs([
      quest('1', { status: 'claimed' }),
      quest('2'),
      quest('3', { status: 'active' }),
      quest('4', { status: 'failed' }),
      quest('5', { status: 'available' }),
      quest('6', { status: 'completed' }),
    ]);
    expect(tabs.available.map((q) => q.id)).toEqual(['2', '5']);
    expect(tabs.active.map((q) => q.id)).toEqual(['3']);
    expect(tabs.completed.map((q) => q.id)).toEqual(['1', '6']);
  });
});

describe('progress and stars', () => {
  it.each([
    [objectives([3, 5], [10, 10]), 87],
    [objectives([7, 5]), 100],
    [objectives([1, 8]), 13], // 12.5 rounds up
    [objectives([0, 0]), 0],
    [[], 0],
  ])('objectives %j give %i %%', (list, percent) => {
    expect(progressPercent(quest('q', { objectives: list }))).toBe(percent);
  });

  it.each([
    [1, '★', 'text-green-400'],
    [2, '★★', 'text-yellow-400'],
    [3, '★★★', 'text-orange-400'],
    [4, '★★★★', 'text-red-400'],
    [7, '★★★★★', 'text-red-400'],
    [0, '', expect.any(String)],
    [undefined, '', expect.any(String)],
  ])('difficulty %s shows %s', (difficulty, stars, colour) => {
    expect(difficultyStars(difficulty)).toEqual({ stars, colour });
  });
});

describe('the stored copy', () => {
  it.each([
    ['not JSON', '{', 'error'],
    ['a list missing', JSON.stringify({ available: [], active: [] }), 'warn'],
    [
      'a list that is not one',
      JSON.stringify({ available: [], active: {}, completed: [] }),
      'warn',
    ],
  ] as const)('is ignored when %s', (_, text, level) => {
    const spy = vi.spyOn(console, level).mockImplementation(() => undefined);
    localStorage.setItem(questStorageKey, text);
    expect(loadQuestLists()).toBeNull();
    expect(spy).toHaveBeenCalledOnce();
  });

  it('counts when all three members are lists', () => {
    const lists = { available: [], active: [quest('a')], completed: [] };
    localStorage.setItem(questStorageKey, JSON.stringify(lists));
    expect(loadQuestLists()).toEqual(lists);
  });

  it('offers ten fallback quests, the dragon with its scales', () => {
    const list = fallbackQuests();
    expect(list).toHaveLength(10);
    expect(list.every((q) => q.status === 'available')).toBe(true);
    expect(list[9]?.rewards.items).toEqual([
      { itemId: 'dragon_scale', quantity: 5, name: 'Dragon Scale' },
    ]);
  });
});
