// The kingdom page's reload: the kingdom and its resources into the stores.
// The top bar's resource strip reads the same store, so it shows new amounts
// as soon as this has run.

import { loadKingdom } from '../../state/kingdom';

/**
 * Never throws: a failure leaves every store as it was and is only logged.
 * `fresh` after an order, so that an answer already on its way is not taken
 * for the new state.
 */
export async function refreshKingdom({ fresh = false } = {}): Promise<void> {
  try {
    await loadKingdom({ fresh });
  } catch (error) {
    console.error('Failed to load kingdom data:', error);
  }
}
