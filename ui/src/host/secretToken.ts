// The session token's home: the host's protected per-user secret storage. The
// token is never written to local storage. Saves and clears run one after the
// other, in the order they were asked for, so a quick sign-in and sign-out
// cannot leave a stale token behind.

import { invoke } from './bridge';

let queue: Promise<unknown> = Promise.resolve();

function enqueue(command: string, args: Record<string, unknown> = {}): Promise<void> {
  const run = queue.then(() => invoke(command, args));
  queue = run.catch(() => undefined);
  return run.then(
    () => undefined,
    (reason: unknown) => {
      // The rejection text names the failure; the token is never part of it.
      console.error(`${command} failed:`, reason);
      throw reason;
    },
  );
}

export function saveSecretToken(token: string): Promise<void> {
  return enqueue('save_session_token', { token });
}

export function clearSecretToken(): Promise<void> {
  return enqueue('clear_session_token');
}

/** The stored token, or null when none is stored or the storage does not answer. */
export async function loadSecretToken(): Promise<string | null> {
  try {
    const token = await invoke<unknown>('load_session_token');
    return typeof token === 'string' && token !== '' ? token : null;
  } catch (reason) {
    console.error('load_session_token failed:', reason);
    return null;
  }
}
