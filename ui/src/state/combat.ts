// The readers of the arena's three lists: the army (GET "/api/combat/units",
// also read by the side panel's military summary), the player's battles
// (GET "/api/combat/instances") and the world bosses (GET "/api/combat/world-boss").
// Overlapping asks for one list share one request; each throws when the call fails.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight, type AskOptions } from './inFlight';

type Ask = (options?: AskOptions) => Promise<unknown>;

const reader = (path: string): Ask =>
  sharedInFlight(
    () => apiClient.get<unknown>(path),
    () => apiClient.token,
  );

/** The army answer as sent: the list under `data`, and again under `units`. */
export const fetchCombatUnits: Ask = reader(Endpoints.combat.units);
export const fetchCombatInstances: Ask = reader(Endpoints.combat.instances);
export const fetchWorldBosses: Ask = reader(Endpoints.combat.worldBoss);

/** An answer's member as a list: empty when the answer or the member is not one. */
export function listMember(answer: unknown, member: 'data' | 'units'): unknown[] {
  if (typeof answer !== 'object' || answer === null) return [];
  const value = (answer as Record<string, unknown>)[member];
  return Array.isArray(value) ? value : [];
}
