// The readers of the crafting answers: GET "/api/crafting/recipes",
// "/api/crafting/queue" and "/api/crafting/inventory" (the crafting page; the
// inventory page falls back on the last one). Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints, ExtraEndpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

const reader = (path: string) =>
  sharedInFlight(
    () => apiClient.get<unknown>(path),
    () => apiClient.token,
  );

/** Each answer as sent; each throws when its call fails. */
export const fetchRecipes = reader(Endpoints.crafting.recipes);
export const fetchCraftingQueue = reader(ExtraEndpoints.crafting.queue);
export const fetchCraftingMaterials = reader(Endpoints.crafting.inventory);
