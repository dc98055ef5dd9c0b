// The crafting page's rules: the records it reads, the recipe and material
// tables of offline mode, what a recipe card shows at a multiplier, and the
// offline order and collection.

import recipeTable from '../../../../server/content/recipes.json';
import type { CraftingMaterial, CraftingQueueEntry, Recipe } from '../../state/crafting';

export type {
  CraftingMaterial,
  CraftingQueueEntry,
  Recipe,
  RecipeMaterial,
} from '../../state/crafting';

/** The recipes of offline mode: the server's own table, kept in one shared file. */
export function fallbackRecipes(): Recipe[] {
  return structuredClone(recipeTable);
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

/** Whether two answers of the queue list the same orders with the same figures, in order. */
export function sameQueue(a: CraftingQueueEntry[], b: CraftingQueueEntry[]): boolean {
  return (
    a.length === b.length &&
    a.every((entry, i) => {
      const other = b[i] as CraftingQueueEntry;
      const keys = Object.keys(entry) as (keyof CraftingQueueEntry)[];
      return keys.length === Object.keys(other).length && keys.every((k) => entry[k] === other[k]);
    })
  );
}
