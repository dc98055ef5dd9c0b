// The crafting area: the recipes, the crafting queue and the materials at hand
// (GET "/api/crafting/recipes", "/api/crafting/queue" and "/api/crafting/inventory";
// the inventory page falls back on the last one), and the orders that start,
// cancel and collect crafting. Overlapping reads of one answer share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints, ExtraEndpoints } from '../host/endpoints';
import {
  answerOf,
  anyRecord,
  id,
  listIn,
  listOf,
  num,
  optional,
  or,
  record,
  text,
  type Reader,
} from './answer';
import { sharedInFlight, type AskOptions } from './inFlight';

const readRecipe = record({
  id,
  name: text,
  description: or(text, ''),
  category: or(text, ''),
  rarity: or(text, 'common'),
  levelRequired: or(num, 1),
  craftTime: num,
  materials: listOf(record({ itemId: id, name: text, quantity: num })),
  result: record({ itemId: id, quantity: num }),
});

const readQueueEntry = record({
  id,
  recipeId: id,
  recipeName: or(text, ''),
  quantity: num,
  startedAt: or(text, ''),
  completedAt: or(text, ''),
  remainingSeconds: num,
  craftTime: num,
  status: text,
  progress: optional(num),
});

const readMaterial = record({ id, itemId: id, name: text, quantity: num });

export type Recipe = ReturnType<typeof readRecipe>;
export type RecipeMaterial = Recipe['materials'][number];
export type CraftingQueueEntry = ReturnType<typeof readQueueEntry>;
export type CraftingMaterial = ReturnType<typeof readMaterial>;

const listAnswer = <T>(what: string, member: string, read: Reader<T>) =>
  answerOf(what, listIn(member, read));

const reader = <T>(path: string, read: (answer: unknown) => T) =>
  sharedInFlight(
    () => apiClient.get<unknown>(path).then(read),
    () => apiClient.token,
  );

type Ask<T> = (options?: AskOptions) => Promise<T[]>;

/** Each answer's list; each throws when its call fails or its answer is malformed. */
export const fetchRecipes: Ask<Recipe> = reader(
  Endpoints.crafting.recipes,
  listAnswer('recipe list', 'recipes', readRecipe),
);
export const fetchCraftingQueue: Ask<CraftingQueueEntry> = reader(
  ExtraEndpoints.crafting.queue,
  listAnswer('crafting queue', 'queue', readQueueEntry),
);
export const fetchCraftingMaterials: Ask<CraftingMaterial> = reader(
  Endpoints.crafting.inventory,
  listAnswer('crafting materials', 'items', readMaterial),
);

/** Orders `quantity` crafts of a recipe; throws when the server refuses. */
export async function craftRecipe(recipeId: string, quantity: number): Promise<void> {
  await apiClient.post(Endpoints.crafting.craft, { recipeId, quantity });
}

/** Cancels a queued order (the server gives back what it took); throws when refused. */
export async function cancelCrafting(entryId: string): Promise<void> {
  await apiClient.post(ExtraEndpoints.crafting.cancel(entryId), {});
}

const readCompleted = listAnswer('crafting collection', 'completed', anyRecord);

/** Collects every finished order; resolves with how many were collected. */
export async function collectCrafted(): Promise<number> {
  return readCompleted(await apiClient.post<unknown>(ExtraEndpoints.crafting.complete, {})).length;
}
