// Requests for the same server answer that overlap are answered by one call:
// a screen that shows one answer in several places asks once. A settled call
// is forgotten, so the next ask goes to the server again.
//
// This and the visible-only interval (shared/visibleInterval.ts) are the whole
// of our server-data layer, about seventy lines. A server-state library would
// bring caching we do not want (each page shows the server's latest word) and
// about 12 kB gzipped to the entry chunk, a tenth of it.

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
