// The session check shared by the three guards, and what each guard shows for
// the check's state. The decisions are plain functions so that their tables
// can be tested on their own.

import { isAuthFailure } from '../state/failure';
import { confirmSession, fetchArchetypeChosen } from '../state/account';
import { sessionRestored } from '../state/restoreSession';

export type GuardKind = 'session' | 'archetype' | 'play';

/** undefined: not yet known. */
export interface CheckResult {
  sessionValid?: boolean;
  hasArchetype?: boolean;
}

export interface GuardState extends CheckResult {
  isAuthenticated: boolean;
  checking: boolean;
}

/**
 * Confirms the stored session with the server, then asks whether an archetype
 * is chosen. Only an authorization failure signs the player out; any other
 * failure leaves the stored session in place.
 */
export async function runSessionCheck(
  kind: GuardKind,
  isAuthenticated: boolean,
  logout: () => void,
): Promise<CheckResult> {
  const records = kind !== 'play';
  if (!isAuthenticated) return records ? { sessionValid: false } : {};
  // The token read from the secret storage at start-up must be in place.
  await sessionRestored();
  try {
    await confirmSession();
  } catch (error) {
    if (isAuthFailure(error)) logout();
    return records ? { sessionValid: false } : {};
  }
  let hasArchetype: boolean;
  try {
    hasArchetype = await fetchArchetypeChosen();
  } catch {
    hasArchetype = false;
  }
  return records ? { sessionValid: true, hasArchetype } : { hasArchetype };
}

export type SessionView = 'login' | 'loading' | 'frame' | 'select-archetype';
export type ArchetypeView = 'login' | 'loading' | 'game' | 'page';
export type PlayView = 'loading' | 'login' | 'game' | 'select-archetype';

export function sessionGuardView(s: GuardState): SessionView {
  if (!s.isAuthenticated || s.sessionValid === false) return 'login';
  if (s.checking) return 'loading';
  if (s.hasArchetype === true) return 'frame';
  return 'select-archetype';
}

export function archetypeGuardView(s: GuardState): ArchetypeView {
  if (!s.isAuthenticated || s.sessionValid === false) return 'login';
  if (s.checking) return 'loading';
  if (s.hasArchetype === true) return 'game';
  return 'page';
}

export function playRedirectView(s: GuardState): PlayView {
  if (s.checking) return 'loading';
  if (!s.isAuthenticated) return 'login';
  if (s.hasArchetype === true) return 'game';
  return 'select-archetype';
}
