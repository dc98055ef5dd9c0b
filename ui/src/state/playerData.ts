// The game data the stores keep in local storage (resources, kingdom, market,
// battle pass, alliance) belongs to one player. When another player signs in on the same
// client, those stores and their entries start again from their initial values,
// so nobody sees another player's figures, not even until the first reload.

import { useAllianceStore } from './allianceStore';
import { useBattlePassStore } from './battlePassStore';
import { useKingdomStore } from './kingdomStore';
import { useMarketStore } from './marketStore';
import { useResourceStore } from './resourceStore';
import { usableLocalStorage } from './storage';

export const DATA_OWNER_KEY = 'kelvaro_data_owner';

// Where local storage cannot be used the stores live in memory only, and so
// does the owner.
let ownerInMemory: string | null = null;

function resetPlayerStores(): void {
  for (const store of [
    useResourceStore,
    useKingdomStore,
    useMarketStore,
    useBattlePassStore,
    useAllianceStore,
  ]) {
    (store.setState as (state: unknown, replace: true) => void)(store.getInitialState(), true);
  }
}

/**
 * Marks the stored game data as the given player's, first clearing it when
 * it is known to be another player's. An unknown owner (data written before
 * owners were recorded) is taken to be this player.
 */
export function claimPlayerData(userId: string | number): void {
  const id = String(userId);
  const storage = usableLocalStorage();
  const owner = storage ? storage.getItem(DATA_OWNER_KEY) : ownerInMemory;
  if (owner !== null && owner !== id) resetPlayerStores();
  ownerInMemory = id;
  try {
    storage?.setItem(DATA_OWNER_KEY, id);
  } catch (error) {
    console.warn(`Could not store "${DATA_OWNER_KEY}":`, error);
  }
}
