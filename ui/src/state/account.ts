// The account area: signing in and registering, the signed-in account
// (GET "/api/auth/me": the session guard, the mini map and the world map ask
// for it), the archetypes to choose from, the choice, and whether one is
// chosen. Overlapping reads of the account share one request.

import { apiClient, ApiError } from '../host/apiClient';
import { Endpoints, ExtraEndpoints } from '../host/endpoints';
import type { AuthUser } from './authStore';
import {
  AnswerError,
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
  type Reader,
} from './answer';
import { sharedInFlight } from './inFlight';

/** A moment the server sends as ISO text or as milliseconds since the epoch. */
const moment: Reader<string | number> = (v, at) =>
  typeof v === 'number' ? num(v, at) : text(v, at);

// Every member may be missing: each page that shows one has its own default
// (the spawn point, level 1, the kingdom's position on the mini map). One that
// is present with the wrong type makes the answer a failure.
const readAccount = answerOf(
  'account',
  record({
    level: optional(num),
    total_exp: optional(num),
    created_at: optional(moment),
    position_x: optional(num),
    position_y: optional(num),
    hp: optional(num),
    maxHp: optional(num),
    archetype_id: optional(text),
  }),
);

/** The signed-in player's account as the pages read it. */
export type Account = ReturnType<typeof readAccount>;

/** The signed-in account; throws when the call fails (a 401 included) or the answer is malformed. */
export const fetchAccount: () => Promise<Account> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.auth.me).then(readAccount),
  () => apiClient.token,
);

/**
 * Asks the server whether it still accepts the stored session; throws when
 * the call fails (a 401 included). The answer's body does not matter here: a
 * server that answered at all has accepted the token, so a malformed account
 * is left to the pages that show it and never bounces the player to sign-in.
 */
export async function confirmSession(): Promise<void> {
  try {
    await fetchAccount();
  } catch (error) {
    if (!(error instanceof AnswerError)) throw error;
  }
}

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
  // A missing member reads as empty; one that is no text or number at all (a record,
  // a list) is a malformed answer, never "[object Object]" on the page.
  const word = (v: unknown): string => {
    if (v === undefined || v === null) return '';
    if (typeof v === 'string' || typeof v === 'number') return String(v);
    throw new ApiError('');
  };
  return {
    token,
    user: {
      id: typeof user.id === 'number' ? user.id : word(user.id),
      username: word(user.username),
      email: word(user.email),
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

const readPasswordChange = answerOf('password change', record({ otherSessionsEnded: or(num, 0) }));

/**
 * Changes the password; the current one must be right. Resolves with how many
 * of the player's other sessions the server ended (this one stays signed in);
 * throws with the server's reason when it refuses.
 */
export async function changePassword(
  currentPassword: string,
  newPassword: string,
): Promise<{ otherSessionsEnded: number }> {
  const answer = await apiClient.post<unknown>(ExtraEndpoints.account.changePassword, {
    currentPassword,
    newPassword,
  });
  return readPasswordChange(answer);
}
