// The top bar's resource refresh: the kingdom's amounts, production, storage
// limits and totals into the resource store.

import { loadResources } from '../../state/kingdomAnswer';

export const RESOURCE_REFRESH_MS = 30_000;

/** Never throws; an answer without a kingdom changes nothing. */
export async function refreshResources(): Promise<void> {
  try {
    await loadResources();
  } catch (error) {
    console.error('Failed to fetch resources:', error);
  }
}
