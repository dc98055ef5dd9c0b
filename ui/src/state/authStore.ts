// The signed-in player. `user` and `isAuthenticated` persist in local storage;
// the token lives only in memory and in the host's secret storage.

import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { clearSecretToken, saveSecretToken } from '../host/secretToken';
import { claimPlayerData } from './playerData';
import { mergeStored, persistStorage } from './storage';

export interface AuthUser {
  id: string | number;
  username: string;
  email: string;
  vipLevel: number;
  archetypeId?: string;
  archetypeName?: string;
  avatar?: string;
}

interface AuthFields {
  token: string | null;
  user: AuthUser | null;
  isAuthenticated: boolean;
  /** False when the token of this sign-in could not be saved: it ends with the window. Not persisted. */
  tokenKept: boolean;
  /**
   * False when the player signed in without "Remember me": nothing of the
   * session is kept, so it ends with the window. Not persisted.
   */
  remembered: boolean;
}

type PersistedAuth = Pick<AuthFields, 'user' | 'isAuthenticated'>;

export interface AuthState extends AuthFields {
  /**
   * Signs in; unless `remember` is false the session is kept for the next start.
   * Without `remember`, the same token keeps the choice it was stored with.
   */
  setAuth(token: string, user: AuthUser, options?: { remember?: boolean }): void;
  /**
   * Signs out here, and unless told otherwise ends the session at the server
   * too (best effort: the local sign-out happens whatever the server answers).
   * The session guard, whose session the server has already refused, passes false.
   */
  logout(options?: { endServerSession?: boolean }): void;
  updateUser(partial: Partial<AuthUser>): void;
}

export const AUTH_STORAGE_KEY = 'auth-storage';

// While the start-up restore hands the saved token to the store, nothing is
// written: the restored entry stays as it was.
let restoringToken = false;
const storage = persistStorage<PersistedAuth>();
const authStorage = storage && {
  ...storage,
  setItem: (name: string, value: Parameters<typeof storage.setItem>[1]) =>
    restoringToken ? undefined : storage.setItem(name, value),
};

/** Puts a restored token in the store without rewriting the stored entry. */
export function restoreToken(token: string): void {
  restoringToken = true;
  try {
    useAuthStore.setState({ token });
  } finally {
    restoringToken = false;
  }
}

export const useAuthStore = create<AuthState>()(
  persist(
    (set, get) => ({
      token: null,
      user: null,
      isAuthenticated: false,
      tokenKept: true,
      remembered: true,
      // The same session stored again (the archetype page does) keeps its choice.
      setAuth(token, user, { remember = get().token === token ? get().remembered : true } = {}) {
        claimPlayerData(user.id);
        apiClient.setToken(token);
        set({ token, user, isAuthenticated: true, tokenKept: true, remembered: remember });
        if (!remember) {
          // A token an earlier sign-in left must not bring this one back either.
          clearSecretToken().catch(() => undefined);
          return;
        }
        saveSecretToken(token).catch(() => {
          if (useAuthStore.getState().token === token) set({ tokenKept: false });
        });
      },
      logout({ endServerSession = true } = {}) {
        // The call takes the token as it starts, before it is cleared below.
        if (endServerSession && apiClient.token) {
          apiClient.post(Endpoints.auth.logout, {}).catch(() => undefined);
        }
        apiClient.setToken(null);
        set({ token: null, user: null, isAuthenticated: false, remembered: true });
        clearSecretToken().catch(() => undefined);
      },
      updateUser(partial) {
        set((state) => (state.user ? { user: { ...state.user, ...partial } } : {}));
      },
    }),
    {
      name: AUTH_STORAGE_KEY,
      version: 0,
      storage: authStorage,
      // A session not to be remembered leaves the stored entry signed out.
      partialize: ({ user, isAuthenticated, remembered }) =>
        remembered ? { user, isAuthenticated } : { user: null, isAuthenticated: false },
      // A token found in an entry of an earlier version is moved out by the
      // start-up restore; it never enters the state from here.
      merge: (stored, current) => mergeStored(stored, current, ['user', 'isAuthenticated']),
    },
  ),
);
