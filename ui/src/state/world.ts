// The reader of the world's enemy list, GET "/api/mobs" (the world map and the
// side panel's mini map). Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

/** The list answer as sent; throws when the call fails. */
export const fetchMobs: () => Promise<unknown> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.mobs.list),
  () => apiClient.token,
);
