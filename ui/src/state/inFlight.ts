// Requests for the same server answer that overlap are answered by one call:
// a screen that shows one answer in several places asks once. A settled call
// is forgotten, so the next ask goes to the server again.

export interface AskOptions {
  /**
   * Start a new call even when one is in flight: for a reload after a change
   * the player made, which an answer already on its way may not show yet.
   */
  fresh?: boolean;
}

/**
 * `owner` names whose answer a call is (the session token): a call made for
 * one player never answers another's ask.
 */
export function sharedInFlight<T>(
  load: () => Promise<T>,
  owner: () => unknown,
): (options?: AskOptions) => Promise<T> {
  let current: { call: Promise<T>; owner: unknown } | null = null;
  return ({ fresh = false }: AskOptions = {}) => {
    const asker = owner();
    if (current && !fresh && current.owner === asker) return current.call;
    const call: Promise<T> = load().finally(() => {
      if (current?.call === call) current = null;
    });
    current = { call, owner: asker };
    return call;
  };
}
