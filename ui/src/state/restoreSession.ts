// Start-up restore of the session token. The persisted stores restore
// themselves from local storage as they are created; the token comes from the
// host's secret storage, which can take a moment to answer. The first screen
// is drawn at once: only the guards, which call the server with the token,
// wait for the restore (showing their loading screen meanwhile).

import { apiClient } from '../host/apiClient';
import { usableLocalStorage } from './storage';
import { AUTH_STORAGE_KEY, restoreToken, useAuthStore } from './authStore';
import { loadSecretToken, saveSecretToken } from '../host/secretToken';
import { claimPlayerData } from './playerData';

/** A token left in the plain "auth-storage" entry by an earlier version, if any. */
function legacyToken(): string | null {
  const text = usableLocalStorage()?.getItem(AUTH_STORAGE_KEY);
  if (!text) return null;
  try {
    const entry = JSON.parse(text) as { state?: { token?: unknown }; version?: unknown };
    if (typeof entry.version === 'number' && entry.version !== 0) return null;
    const token = entry.state?.token;
    return typeof token === 'string' && token !== '' ? token : null;
  } catch {
    return null;
  }
}

/**
 * Moves a plain-stored token into the secret storage (once: the entry is then
 * rewritten without it), otherwise reads the saved token; hands the result to
 * the store and the ApiClient, unless the player signed in or out meanwhile.
 */
export async function restoreSession(): Promise<void> {
  const { user, isAuthenticated } = useAuthStore.getState();
  if (user) claimPlayerData(user.id);
  let token = legacyToken();
  if (token) {
    try {
      await saveSecretToken(token);
      // Any change rewrites the entry from the store's persisted fields, which
      // never include the token.
      useAuthStore.setState({});
    } catch {
      // Keep the old entry so the token is not lost; the next start tries again.
    }
  } else {
    token = await loadSecretToken();
  }
  const now = useAuthStore.getState();
  // A sign-in while the storage was asked brought its own token, and a
  // sign-out must not be undone by the old one arriving late.
  if (token && now.token === null && now.isAuthenticated === isAuthenticated) {
    restoreToken(token);
    apiClient.setToken(token);
  }
}

let restored: Promise<void> = Promise.resolve();

/** Starts the restore once at start-up; the guards wait for it through sessionRestored(). */
export function startSessionRestore(): Promise<void> {
  restored = restoreSession().catch((error: unknown) =>
    console.error('Session restore failed:', error),
  );
  return restored;
}

/** Settles when the start-up restore has finished (at once when none was started). */
export function sessionRestored(): Promise<void> {
  return restored;
}
