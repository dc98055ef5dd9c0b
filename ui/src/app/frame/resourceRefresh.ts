// The top bar's resource refresh: reads the kingdom and writes its amounts,
// production, storage limits and totals into the resource store.

import { apiClient } from '../../host/apiClient';
import { Endpoints } from '../../host/endpoints';
import {
  useResourceStore,
  type ProducedResources,
  type Resources,
} from '../../state/resourceStore';

export const RESOURCE_REFRESH_MS = 30_000;

/** The kingdom record's members read here (snake case, as the server sends them). */
type KingdomRecord = Partial<Record<string, unknown>>;

const produced = ['gold', 'wood', 'stone', 'food', 'iron', 'mana'] as const;

const every = (amount: number): ProducedResources =>
  Object.fromEntries(produced.map((k) => [k, amount])) as unknown as ProducedResources;

export async function refreshResources(): Promise<void> {
  let answer: { kingdom?: KingdomRecord } | null | undefined;
  try {
    answer = await apiClient.get(Endpoints.kingdom.get);
  } catch (error) {
    console.error('Failed to fetch resources:', error);
    return;
  }
  const k = answer?.kingdom;
  if (!k || typeof k !== 'object') return;

  const store = useResourceStore.getState();
  store.setResources({
    gold: k.gold,
    wood: k.wood,
    stone: k.stone,
    food: k.food,
    iron: k.iron,
    mana: k.mana,
    gems: k.gems,
  } as Resources);
  useResourceStore.setState({
    production: Object.fromEntries(
      produced.map((key) => [key, k[`${key}_per_hour`]]),
    ) as unknown as ProducedResources,
    maxStorage: (k.max_storage as ProducedResources | undefined) ?? every(50000),
    totalCollected: (k.total_resources_gathered as ProducedResources | undefined) ?? every(0),
  });
}
