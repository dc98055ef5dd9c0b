// The inventory page's rules: the item record, the items shown when nothing
// can be loaded, filtering, what an item allows, and the texts of use effects.

import type { InventoryItem, UseEffect } from '../../state/inventory';

export type { InventoryItem, UseEffect } from '../../state/inventory';

export const INVENTORY_CAPACITY = 100;

/** The type filters in tab order, with their labels. */
export const TYPE_TABS = [
  { id: 'all', label: 'All' },
  { id: 'weapon', label: 'Weapon' },
  { id: 'armor', label: 'Armor' },
  { id: 'accessory', label: 'Acc.' },
  { id: 'consumable', label: 'Cons.' },
  { id: 'material', label: 'Mat.' },
  { id: 'quest', label: 'Quest' },
] as const;
export type TypeFilter = (typeof TYPE_TABS)[number]['id'];

/** The items shown when neither the inventory nor the crafting materials can be loaded. */
export function fallbackInventory(): InventoryItem[] {
  return [
    {
      id: '1',
      itemId: 'sword_iron',
      name: 'Iron Sword',
      description: 'A basic iron sword',
      type: 'weapon',
      rarity: 'common',
      quantity: 1,
      level: 1,
      stats: { atk: 5 },
      icon: 'sword',
    },
    {
      id: '2',
      itemId: 'armor_leather',
      name: 'Leather Armor',
      description: 'Basic leather protection',
      type: 'armor',
      rarity: 'common',
      quantity: 1,
      level: 1,
      stats: { def: 3 },
      icon: 'armor',
    },
    {
      id: '3',
      itemId: 'potion_health_small',
      name: 'Small Health Potion',
      description: 'Restores 50 HP',
      type: 'consumable',
      rarity: 'common',
      quantity: 5,
      icon: 'potion',
    },
    {
      id: '4',
      itemId: 'obsidian_shard',
      name: 'Obsidian Shard',
      description: 'A shard of obsidian from the Kelvaro realms',
      type: 'material',
      rarity: 'common',
      quantity: 12,
      icon: 'crystal',
    },
    {
      id: '5',
      itemId: 'kelvaroblade',
      name: 'Kelvaroblade',
      description: 'A blade forged from kelvarosteel',
      type: 'weapon',
      rarity: 'epic',
      quantity: 1,
      level: 20,
      stats: { atk: 55, str: 10 },
      icon: 'sword',
    },
    {
      id: '6',
      itemId: 'rune_dust',
      name: 'Rune Dust',
      description: 'Magical dust containing ancient rune energy',
      type: 'material',
      rarity: 'uncommon',
      quantity: 3,
      icon: 'dust',
    },
  ];
}

/** Search on name and description (any case), then the type filter; the order is kept. */
export function filterItems(
  items: InventoryItem[],
  search: string,
  filter: TypeFilter,
): InventoryItem[] {
  const needle = search.toLowerCase();
  return items
    .filter(
      (item) =>
        !needle ||
        item.name.toLowerCase().includes(needle) ||
        (item.description ?? '').toLowerCase().includes(needle),
    )
    .filter((item) => filter === 'all' || item.type === filter);
}

const equippable = new Set(['weapon', 'armor', 'accessory', 'equipment']);

export const canEquip = (item: InventoryItem): boolean => equippable.has(item.type);
export const canUse = (item: InventoryItem): boolean => item.type === 'consumable';
export const canDiscard = (item: InventoryItem): boolean => !item.equipped;

/** What one effect of a used item did, in the player's words. */
export function effectText(effect: UseEffect): string {
  switch (effect.type) {
    case 'heal':
      return `Restored ${effect.amount} HP`;
    case 'mana':
      return `Restored ${effect.amount} Mana`;
    case 'buff':
      return `+${effect.amount} ${(effect.stat ?? '').toUpperCase()} for ${effect.duration} turns`;
    case 'stealth':
      return `Stealth for ${effect.duration} turns`;
    case 'cleanse':
      return 'All negative effects removed';
    case 'teleport':
      return `Teleported to ${effect.destination}`;
    case 'invulnerable':
      return `Invulnerable for ${effect.duration} turn`;
    case 'damage':
      return `Dealt ${effect.amount} ${effect.element ?? ''} damage`;
    case 'ward':
      return `Ward absorbed ${effect.amount} damage`;
    default:
      return 'Item effect applied';
  }
}

/** The description of the "Item used successfully" toast. */
export function usedItemDescription(effects: unknown): string {
  const list = Array.isArray(effects) ? (effects as UseEffect[]) : [];
  return list.length === 0 ? 'The item has been consumed' : list.map(effectText).join(', ');
}
