// The readers of the signed-in account: GET "/api/auth/me" (the session
// guard, the mini map and the world map ask for it) and whether an archetype
// is chosen. Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

/** The account record as the server sends it; throws when the call fails (a 401 included). */
export const fetchAccount: () => Promise<unknown> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.auth.me),
  () => apiClient.token,
);

/** An archetype counts as chosen when the member is present and not null, false, 0 or empty. */
export function archetypeChosen(answer: unknown): boolean {
  if (typeof answer !== 'object' || answer === null) return false;
  const archetype = (answer as { archetype?: unknown }).archetype;
  if (!archetype) return false;
  if (typeof archetype === 'object' && Object.keys(archetype).length === 0) return false;
  return true;
}

/** Asks "/api/archetypes/my" whether the player has chosen an archetype; throws when the call fails. */
export async function fetchArchetypeChosen(): Promise<boolean> {
  return archetypeChosen(await apiClient.get<unknown>(Endpoints.archetypes.my));
}
