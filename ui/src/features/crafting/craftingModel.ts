// The crafting page's rules: the records it reads, the recipe and material
// tables of offline mode, what a recipe card shows at a multiplier, and the
// offline order and collection.

import type { CraftingMaterial, CraftingQueueEntry, Recipe } from '../../state/crafting';

export type {
  CraftingMaterial,
  CraftingQueueEntry,
  Recipe,
  RecipeMaterial,
} from '../../state/crafting';

const recipe = (
  id: string,
  name: string,
  description: string,
  category: string,
  rarity: string,
  levelRequired: number,
  craftTime: number,
  materials: [string, string, number][],
  resultQuantity: number,
): Recipe => ({
  id,
  name,
  description,
  category,
  rarity,
  levelRequired,
  craftTime,
  materials: materials.map(([itemId, n, quantity]) => ({ itemId, name: n, quantity })),
  result: { itemId: id, quantity: resultQuantity },
});

/** The recipes of offline mode. */
export function fallbackRecipes(): Recipe[] {
  return [
    recipe(
      'wooden_sword',
      'Wooden Sword',
      'A basic wooden sword for beginners',
      'weapon',
      'common',
      1,
      15,
      [
        ['wood', 'Wood', 3],
        ['stone', 'Stone', 1],
      ],
      1,
    ),
    recipe(
      'iron_sword',
      'Iron Sword',
      'A sturdy iron sword',
      'weapon',
      'common',
      1,
      60,
      [
        ['iron', 'Iron Ore', 5],
        ['wood', 'Wood', 2],
      ],
      1,
    ),
    recipe(
      'steel_sword',
      'Steel Sword',
      'A well-crafted steel blade',
      'weapon',
      'uncommon',
      5,
      120,
      [
        ['steel_ingot', 'Steel Ingot', 3],
        ['wood', 'Wood', 2],
        ['leather', 'Leather', 1],
      ],
      1,
    ),
    recipe(
      'leather_armor',
      'Leather Armor',
      'Basic protection made from leather',
      'armor',
      'common',
      1,
      45,
      [
        ['leather', 'Leather', 5],
        ['thread', 'Thread', 3],
      ],
      1,
    ),
    recipe(
      'steel_armor',
      'Steel Armor',
      'Protective steel plate armor',
      'armor',
      'uncommon',
      5,
      180,
      [
        ['iron', 'Iron Ore', 10],
        ['leather', 'Leather', 5],
        ['steel_ingot', 'Steel Ingot', 3],
      ],
      1,
    ),
    recipe(
      'health_potion',
      'Health Potion',
      'Restores 50 HP',
      'consumable',
      'common',
      1,
      30,
      [
        ['herbs', 'Herbs', 3],
        ['water', 'Water', 1],
      ],
      3,
    ),
    recipe(
      'mana_potion',
      'Mana Potion',
      'Restores 50 MP',
      'consumable',
      'common',
      3,
      45,
      [
        ['mana_herbs', 'Mana Herbs', 3],
        ['water', 'Water', 1],
      ],
      3,
    ),
    recipe(
      'steel_ingot',
      'Steel Ingot',
      'A refined steel ingot used for crafting',
      'material',
      'common',
      1,
      30,
      [
        ['iron', 'Iron Ore', 2],
        ['coal', 'Coal', 1],
      ],
      1,
    ),
    recipe(
      'thread',
      'Thread',
      'Basic thread for crafting armor',
      'material',
      'common',
      1,
      15,
      [['herbs', 'Herbs', 2]],
      3,
    ),
    recipe(
      'charcoal',
      'Charcoal',
      'Processed wood used for smelting',
      'material',
      'common',
      1,
      20,
      [['wood', 'Wood', 3]],
      2,
    ),
  ];
}

/** The materials of offline mode when loading failed. */
export function fallbackMaterials(): CraftingMaterial[] {
  return (
    [
      ['wood', 'Wood', 20],
      ['stone', 'Stone', 10],
      ['iron', 'Iron Ore', 15],
      ['leather', 'Leather', 8],
      ['herbs', 'Herbs', 12],
      ['water', 'Water', 20],
      ['coal', 'Coal', 10],
      ['steel_ingot', 'Steel Ingot', 5],
      ['thread', 'Thread', 15],
    ] as const
  ).map(([itemId, name, quantity], i) => ({ id: String(i + 1), itemId, name, quantity }));
}

/** `seconds` below 60 as "45s"; otherwise "1m 15s", or "2m" on a whole minute. */
export function formatCraftTime(seconds: number): string {
  if (seconds < 60) return `${seconds}s`;
  const minutes = Math.floor(seconds / 60);
  const rest = seconds % 60;
  return rest === 0 ? `${minutes}m` : `${minutes}m ${rest}s`;
}

export interface MaterialLine {
  itemId: string;
  name: string;
  have: number;
  need: number;
  enough: boolean;
}

/** Have and need of each of the recipe's materials at multiplier `times`. */
export function materialLines(
  recipe: Recipe,
  materials: CraftingMaterial[],
  times: number,
): MaterialLine[] {
  return recipe.materials.map((m) => {
    const have = materials.find((x) => x.itemId === m.itemId)?.quantity ?? 0;
    const need = m.quantity * times;
    return { itemId: m.itemId, name: m.name, have, need, enough: have >= need };
  });
}

export function canCraft(recipe: Recipe, materials: CraftingMaterial[], times: number): boolean {
  return materialLines(recipe, materials, times).every((line) => line.enough);
}

/**
 * An offline order: a new entry at the front of the queue and the recipe's
 * materials taken from the list (never below 0).
 */
export function orderOffline(
  recipe: Recipe,
  times: number,
  queue: CraftingQueueEntry[],
  materials: CraftingMaterial[],
  nowMs: number,
): { queue: CraftingQueueEntry[]; materials: CraftingMaterial[] } {
  const seconds = recipe.craftTime * times;
  const entry: CraftingQueueEntry = {
    id: `local-${nowMs}`,
    recipeId: recipe.id,
    recipeName: recipe.name,
    quantity: times,
    startedAt: new Date(nowMs).toISOString(),
    completedAt: new Date(nowMs + seconds * 1000).toISOString(),
    remainingSeconds: seconds,
    craftTime: seconds,
    status: 'crafting',
  };
  const taken = materials.map((held) => {
    const used = recipe.materials.find((m) => m.itemId === held.itemId);
    return used ? { ...held, quantity: Math.max(0, held.quantity - used.quantity * times) } : held;
  });
  return { queue: [entry, ...queue], materials: taken };
}

/** Offline collection: finished entries leave the queue and add their results to the materials. */
export function collectOffline(
  recipes: Recipe[],
  queue: CraftingQueueEntry[],
  materials: CraftingMaterial[],
): { queue: CraftingQueueEntry[]; materials: CraftingMaterial[] } {
  const finished = queue.filter((e) => e.remainingSeconds <= 0);
  let held = materials;
  for (const entry of finished) {
    const r = recipes.find((x) => x.id === entry.recipeId);
    if (!r) continue;
    const made = r.result.quantity * entry.quantity;
    if (held.some((m) => m.itemId === r.result.itemId)) {
      held = held.map((m) =>
        m.itemId === r.result.itemId ? { ...m, quantity: m.quantity + made } : m,
      );
    } else {
      held = [
        ...held,
        { id: `local-${r.result.itemId}`, itemId: r.result.itemId, name: r.name, quantity: made },
      ];
    }
  }
  return { queue: queue.filter((e) => e.remainingSeconds > 0), materials: held };
}

/** A queue row's countdown as minutes, a colon and two-digit seconds ("1:05"). */
export function formatCountdown(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

/** The server's `progress` when present; else the elapsed share of the order's time. */
export function rowProgress(entry: CraftingQueueEntry, countdown: number): number {
  if (typeof entry.progress === 'number') return entry.progress;
  if (!(entry.craftTime > 0)) return 0;
  return Math.min(100, Math.max(0, ((entry.craftTime - countdown) / entry.craftTime) * 100));
}
