import { describe, expect, it } from 'vitest';
import { effectText, fallbackInventory, filterItems, usedItemDescription } from './inventoryModel';

/** One of the fallback items by position. */
const fallbackItem = (index: number) => {
  const item = fallbackInventory()[index];
  if (!item) throw new Error(`no fallback item ${index}`);
  return item;
};

describe('filtering', () => {
  const names = (search: string, filter: Parameters<typeof filterItems>[2] = 'all') =>
    filterItems(fallbackInventory(), search, filter).map((i) => i.name);

  it('matches the name or the description in any case, keeping the order', () => {
    expect(names('POTION')).toEqual(['Small Health Potion']);
    expect(names('rune')).toEqual(['Rune Dust']);
    expect(names('kelvaro')).toEqual(['Obsidian Shard', 'Kelvaroblade']);
    expect(names('basic')).toEqual(['Iron Sword', 'Leather Armor']);
  });

  it('applies the type filter after the search; "equipment" shows only under All', () => {
    expect(names('', 'consumable')).toEqual(['Small Health Potion']);
    expect(names('rune', 'weapon')).toEqual([]);
    const gear = [{ ...fallbackItem(1), id: 'e', type: 'equipment' }];
    expect(filterItems(gear, '', 'all')).toHaveLength(1);
    expect(filterItems(gear, '', 'armor')).toHaveLength(0);
  });

  it('matches an item without a description on its name', () => {
    const bare = [{ ...fallbackItem(0), description: undefined }];
    expect(filterItems(bare, 'iron', 'all')).toHaveLength(1);
    expect(filterItems(bare, 'basic', 'all')).toHaveLength(0);
  });
});

describe('use effects', () => {
  it.each([
    [{ type: 'heal', amount: 50 }, 'Restored 50 HP'],
    [{ type: 'mana', amount: 30 }, 'Restored 30 Mana'],
    [{ type: 'buff', amount: 5, stat: 'atk', duration: 3 }, '+5 ATK for 3 turns'],
    [{ type: 'stealth', duration: 2 }, 'Stealth for 2 turns'],
    [{ type: 'cleanse' }, 'All negative effects removed'],
    [{ type: 'teleport', destination: 'Castle' }, 'Teleported to Castle'],
    [{ type: 'invulnerable', duration: 1 }, 'Invulnerable for 1 turn'],
    [{ type: 'damage', amount: 20, element: 'fire' }, 'Dealt 20 fire damage'],
    [{ type: 'damage', amount: 20 }, 'Dealt 20  damage'],
    [{ type: 'ward', amount: 40 }, 'Ward absorbed 40 damage'],
    [{ type: 'summon' }, 'Item effect applied'],
  ])('%o reads "%s"', (effect, text) => {
    expect(effectText(effect)).toBe(text);
  });

  it('joins the texts, or says the item was consumed when there are none', () => {
    expect(
      usedItemDescription([
        { type: 'buff', amount: 5, stat: 'atk', duration: 3 },
        { type: 'heal', amount: 50 },
      ]),
    ).toBe('+5 ATK for 3 turns, Restored 50 HP');
    expect(usedItemDescription([])).toBe('The item has been consumed');
    expect(usedItemDescription(undefined)).toBe('The item has been consumed');
  });
});
