// Start-up restore of the session token. The persisted stores restore
// themselves from local storage as they are created; the token comes from the
// host's secret storage and must be in the ApiClient before the first screen
// is drawn, so the interface awaits this before rendering.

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
 * the store and the ApiClient.
 */
export async function restoreSession(): Promise<void> {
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
  if (token) {
    restoreToken(token);
    apiClient.setToken(token);
  }
  const user = useAuthStore.getState().user;
  if (user) claimPlayerData(user.id);
}
