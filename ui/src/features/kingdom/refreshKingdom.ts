// Loads the kingdom from the server and writes it into the kingdom and resource
// stores. The top bar's resource strip reads the same store, so it shows new
// amounts as soon as this has run.

import { apiClient } from '../../host/apiClient';
import { Endpoints } from '../../host/endpoints';
import { useKingdomStore, type Kingdom } from '../../state/kingdomStore';
import {
  useResourceStore,
  type ProducedResources,
  type Resources,
} from '../../state/resourceStore';
import { mapBuilding, type KingdomBuilding } from './kingdomModel';

/** The kingdom record's members read here, snake case as the server sends them. */
type KingdomRecord = Record<string, unknown>;

const produced = ['gold', 'wood', 'stone', 'food', 'iron', 'mana'] as const;

interface KingdomUpdate {
  fields: Pick<Kingdom, 'name' | 'level' | 'position' | 'power' | 'maxBuildings'>;
  buildings: KingdomBuilding[];
  resources: Omit<Resources, 'gems'>;
  production: ProducedResources;
}

/** Everything the record changes, worked out before any store is touched. */
export function readKingdomRecord(record: unknown): KingdomUpdate {
  if (typeof record !== 'object' || record === null) {
    throw new Error('the answer holds no kingdom');
  }
  const k = record as KingdomRecord;
  if (!Array.isArray(k.buildings)) throw new Error('the kingdom holds no building list');
  const num = (key: string) => k[key] as number;
  return {
    fields: {
      name: k.name as string,
      level: num('level'),
      position: { x: num('world_x'), y: num('world_y') },
      power: num('power') || 0,
      maxBuildings: num('maxBuildings'),
    },
    buildings: (k.buildings as KingdomRecord[]).map(mapBuilding),
    resources: {
      gold: num('gold'),
      wood: num('wood'),
      stone: num('stone'),
      food: num('food'),
      iron: num('iron'),
      mana: num('mana_crystals') || 0,
    },
    production: Object.fromEntries(
      produced.map((key) => [key, k[`${key}_per_hour`]]),
    ) as unknown as ProducedResources,
  };
}

/**
 * GET the kingdom and write it into the stores. Never throws: a failure leaves
 * every store as it was and is only logged.
 */
export async function refreshKingdom(): Promise<void> {
  let update: KingdomUpdate;
  try {
    const answer = await apiClient.get<{ kingdom?: unknown } | null>(Endpoints.kingdom.get);
    update = readKingdomRecord(answer?.kingdom);
  } catch (error) {
    console.error('Failed to load kingdom data:', error);
    return;
  }

  const kingdom = useKingdomStore.getState();
  kingdom.updateKingdom(update.fields);
  kingdom.setBuildings(update.buildings);

  const resources = useResourceStore.getState();
  const gems = resources.resources.gems;
  resources.setResources({ ...update.resources, gems });
  useResourceStore.setState({ production: update.production });
}
