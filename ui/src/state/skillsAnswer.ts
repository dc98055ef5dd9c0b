// The reader of the skill trees, GET "/api/skills" (the skills page).
// Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

/** The answer as sent; throws when the call fails. */
export const fetchSkills: (options?: { fresh?: boolean }) => Promise<unknown> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.skills.list),
  () => apiClient.token,
);
