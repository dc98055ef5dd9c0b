// The reader of the hero's experience and career figures, GET "/api/exp/stats" (the
// profile page). Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

/** The stats answer as sent; throws when the call fails. */
export const fetchExpStats: () => Promise<unknown> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.exp.stats),
  () => apiClient.token,
);
