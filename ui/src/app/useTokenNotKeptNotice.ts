import { useEffect } from 'react';
import { warning } from '../shared/toaster';
import { useAuthStore } from '../state/authStore';

export const TOKEN_NOT_KEPT_TITLE = 'Sign-in not remembered';
export const TOKEN_NOT_KEPT_TEXT =
  'Your session could not be saved on this computer, so you will need to sign in again after closing Kelvaro.';

/** Tells the player when a sign-in's token could not be saved to the secret storage. */
export function useTokenNotKeptNotice(): void {
  useEffect(
    () =>
      useAuthStore.subscribe((state, previous) => {
        if (previous.tokenKept && !state.tokenKept) {
          warning(TOKEN_NOT_KEPT_TITLE, { description: TOKEN_NOT_KEPT_TEXT });
        }
      }),
    [],
  );
}
