import { describe, expect, it } from 'vitest';
import {
  canCraft,
  collectOffline,
  fallbackMaterials,
  fallbackRecipes,
  formatCountdown,
  formatCraftTime,
  materialLines,
  orderOffline,
  rowProgress,
  type CraftingQueueEntry,
  type Recipe,
} from './craftingModel';

const recipe = (id: string): Recipe => {
  const found = fallbackRecipes().find((r) => r.id === id);
  if (!found) throw new Error(`no recipe ${id}`);
  return found;
};
const held = (materials: { itemId: string; quantity: number }[], id: string) =>
  materials.find((m) => m.itemId === id)?.quantity;

describe('recipe cards', () => {
  it('Steel Armor can be made once from the fallback materials but not twice', () => {
    const materials = fallbackMaterials();
    expect(canCraft(recipe('steel_armor'), materials, 1)).toBe(true);
    expect(canCraft(recipe('steel_armor'), materials, 2)).toBe(false);
    expect(
      materialLines(recipe('steel_armor'), materials, 2).map((l) => [
        l.name,
        l.have,
        l.need,
        l.enough,
      ]),
    ).toEqual([
      ['Iron Ore', 15, 20, false],
      ['Leather', 8, 10, false],
      ['Steel Ingot', 5, 6, false],
    ]);
  });

  it('Mana Potion cannot be made: no mana herbs are held', () => {
    expect(canCraft(recipe('mana_potion'), fallbackMaterials(), 1)).toBe(false);
    expect(materialLines(recipe('mana_potion'), fallbackMaterials(), 1)[0]).toMatchObject({
      have: 0,
      need: 3,
    });
  });

  it.each([
    [120, '2m'],
    [360, '6m'],
    [75, '1m 15s'],
    [45, '45s'],
    [59, '59s'],
    [60, '1m'],
  ])('shows %i s as %s', (seconds, text) => {
    expect(formatCraftTime(seconds)).toBe(text);
  });
});

describe('offline orders and collection', () => {
  it('each Health Potion order goes to the front and takes its herbs and water', () => {
    let state = { queue: [] as CraftingQueueEntry[], materials: fallbackMaterials() };
    state = orderOffline(recipe('health_potion'), 1, state.queue, state.materials, 1000);
    expect([held(state.materials, 'herbs'), held(state.materials, 'water')]).toEqual([9, 19]);
    state = orderOffline(recipe('health_potion'), 1, state.queue, state.materials, 2000);
    expect([held(state.materials, 'herbs'), held(state.materials, 'water')]).toEqual([6, 18]);
    expect(state.queue.map((e) => e.id)).toEqual(['local-2000', 'local-1000']);
    expect(state.queue[0]).toMatchObject({
      recipeId: 'health_potion',
      recipeName: 'Health Potion',
      quantity: 1,
      remainingSeconds: 30,
      craftTime: 30,
      status: 'crafting',
      startedAt: new Date(2000).toISOString(),
      completedAt: new Date(32000).toISOString(),
    });
  });

  it('never takes a material below 0', () => {
    const { materials } = orderOffline(recipe('thread'), 10, [], fallbackMaterials(), 0);
    expect(held(materials, 'herbs')).toBe(0);
  });

  it('collects finished orders into existing or new material entries and keeps running ones', () => {
    const entry = (id: string, recipeId: string, quantity: number, remainingSeconds: number) =>
      ({ id, recipeId, quantity, remainingSeconds }) as CraftingQueueEntry;
    const { queue, materials } = collectOffline(
      fallbackRecipes(),
      [
        entry('a', 'thread', 2, 0),
        entry('b', 'wooden_sword', 1, -1),
        entry('c', 'charcoal', 1, 5),
        entry('d', 'no_such_recipe', 1, 0),
      ],
      fallbackMaterials(),
    );
    expect(held(materials, 'thread')).toBe(21);
    expect(materials.at(-1)).toEqual({
      id: 'local-wooden_sword',
      itemId: 'wooden_sword',
      name: 'Wooden Sword',
      quantity: 1,
    });
    expect(queue.map((e) => e.id)).toEqual(['c']);
  });
});

describe('queue rows', () => {
  it('takes the server progress whatever the countdown says, else the elapsed share', () => {
    const entry = { craftTime: 100, progress: 40 } as CraftingQueueEntry;
    expect(rowProgress(entry, 100)).toBe(40);
    expect(rowProgress(entry, 0)).toBe(40);
    const local = { craftTime: 100 } as CraftingQueueEntry;
    expect(rowProgress(local, 75)).toBe(25);
    expect(rowProgress(local, 150)).toBe(0);
  });

  it.each([
    [65, '1:05'],
    [5, '0:05'],
    [3605, '60:05'],
    [-3, '0:00'],
  ])('counts %i s down as %s', (seconds, text) => {
    expect(formatCountdown(seconds)).toBe(text);
  });
});
