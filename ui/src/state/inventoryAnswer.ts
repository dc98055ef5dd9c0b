// The reader of the player's items, GET "/api/inventory" (the inventory page).
// Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

/** The answer as sent; throws when the call fails. */
export const fetchInventory: (options?: { fresh?: boolean }) => Promise<unknown> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.inventory.get),
  () => apiClient.token,
);
