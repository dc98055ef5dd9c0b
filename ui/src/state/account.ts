// The account area: signing in and registering, the signed-in account
// (GET "/api/auth/me": the session guard, the mini map and the world map ask
// for it), the archetypes to choose from, the choice, and whether one is
// chosen. Overlapping reads of the account share one request.

import { apiClient, ApiError } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import type { AuthUser } from './authStore';
import {
  answerOf,
  anything,
  id,
  isRecord,
  listIn,
  listOf,
  num,
  optional,
  or,
  record,
  text,
} from './answer';
import { sharedInFlight } from './inFlight';

/** The account record as the server sends it; throws when the call fails (a 401 included). */
export const fetchAccount: () => Promise<unknown> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.auth.me),
  () => apiClient.token,
);

/** An archetype counts as chosen when the member is present and not null, false, 0 or empty. */
export function archetypeChosen(answer: unknown): boolean {
  if (!isRecord(answer)) return false;
  const archetype = answer.archetype;
  if (!archetype) return false;
  if (typeof archetype === 'object' && Object.keys(archetype).length === 0) return false;
  return true;
}

/** Asks "/api/archetypes/my" whether the player has chosen an archetype; throws when the call fails. */
export async function fetchArchetypeChosen(): Promise<boolean> {
  return archetypeChosen(await apiClient.get<unknown>(Endpoints.archetypes.my));
}

export interface Session {
  token: string;
  user: AuthUser;
}

/**
 * The token and player of a sign-in or registration answer. An answer without
 * them is a refused call: it fails with no text of its own, so the page shows
 * its own words for a refusal.
 */
export function readSession(answer: unknown, withVipTier: boolean): Session {
  const user = isRecord(answer) ? answer.user : undefined;
  const token = isRecord(answer) ? answer.token : undefined;
  if (!isRecord(user) || typeof token !== 'string' || token === '') throw new ApiError('');
  const vip = user.vip_tier;
  return {
    token,
    user: {
      id: typeof user.id === 'number' ? user.id : String(user.id ?? ''),
      username: String(user.username ?? ''),
      email: String(user.email ?? ''),
      vipLevel: withVipTier && typeof vip === 'number' && Number.isFinite(vip) ? vip : 0,
    },
  };
}

/** Signs in; throws when the server refuses. The session is not yet stored. */
export async function signIn(email: string, password: string): Promise<Session> {
  return readSession(
    await apiClient.post<unknown>(Endpoints.auth.login, { email, password }),
    true,
  );
}

/** Creates an account (its display name is the user name); throws when the server refuses. */
export async function register(
  username: string,
  email: string,
  password: string,
): Promise<Session> {
  const answer = await apiClient.post<unknown>(Endpoints.auth.register, {
    username,
    email,
    password,
    displayName: username,
  });
  return readSession(answer, false);
}

const readArchetype = record({
  id,
  name: text,
  description: or(text, ''),
  icon: or(text, ''),
  emoji: or(text, ''),
  startingStats: record({ maxHp: num, atk: num, def: num, crit: num, dodge: optional(num) }),
  passive: record({ label: text }),
  startingItems: optional(listOf(anything)),
});

export type Archetype = ReturnType<typeof readArchetype>;

const readArchetypes = answerOf('archetype list', listIn('archetypes', readArchetype));

/** The archetypes a new player chooses from; throws when the call fails or the answer is malformed. */
export async function fetchArchetypes(): Promise<Archetype[]> {
  return readArchetypes(await apiClient.get<unknown>(Endpoints.archetypes.list));
}

const readChoice = answerOf(
  'archetype choice',
  record({ archetype: optional(record({ id: optional(id), name: optional(text) })) }),
);

/** Chooses the player's archetype; the answer names the one taken, when it says. */
export async function chooseArchetype(
  archetypeId: string,
): Promise<{ id?: string; name?: string } | undefined> {
  const answer = await apiClient.post<unknown>(Endpoints.archetypes.select, { archetypeId });
  // Some servers answer the choice with no body at all: the choice still stands.
  return answer === undefined || answer === null ? undefined : readChoice(answer).archetype;
}
