// The kingdom area. The one reader of GET "/api/kingdom": the top bar's
// resource strip, the dashboard and the kingdom page all come here; calls that
// overlap share one request, and each screen's mapping into the stores is an
// action of the store. Also the constructible types and the two orders of the
// kingdom page (upgrade a building, construct one).

import { apiClient } from '../host/apiClient';
import { Endpoints, ExtraEndpoints } from '../host/endpoints';
import { answerOf, listOf, num, optional, or, record, text } from './answer';
import { noteKingdomAnswer } from './buildingWatch';
import { sharedInFlight, type AskOptions } from './inFlight';
import { readKingdomAnswer, type KingdomRecord } from './kingdomRecord';
import { useKingdomStore } from './kingdomStore';
import { useResourceStore } from './resourceStore';

/** The answer's `kingdom` record, or null when the answer holds none. Throws when the call fails or the answer is malformed. */
export const fetchKingdom: (options?: AskOptions) => Promise<KingdomRecord | null> = sharedInFlight(
  async () => {
    const kingdom = readKingdomAnswer(await apiClient.get<unknown>(Endpoints.kingdom.get));
    if (!kingdom) return null;
    noteKingdomAnswer(apiClient.token, kingdom);
    return kingdom;
  },
  () => apiClient.token,
);

/**
 * Amounts, rates, storage limits and totals into the resource store. False
 * (nothing changed) when the answer holds no kingdom; throws when the call fails.
 * `fresh` after an order that spent, so an answer already on its way is not taken.
 */
export async function loadResources(options?: AskOptions): Promise<boolean> {
  const kingdom = await fetchKingdom(options);
  if (!kingdom) return false;
  useResourceStore.getState().takeKingdom(kingdom, { limits: true });
  return true;
}

/**
 * The kingdom, its buildings, amounts and rates, for the kingdom page. Every
 * store stays as it was when the call fails or the answer is not a kingdom.
 * `fresh` after an order, so the reload shows it.
 */
export async function loadKingdom(options?: AskOptions): Promise<void> {
  const kingdom = await fetchKingdom(options);
  if (!kingdom) throw new Error('the answer holds no kingdom');
  useKingdomStore.getState().takeKingdom(kingdom);
  useResourceStore.getState().takeKingdom(kingdom, { limits: false });
}

const readBuildingType = record({
  type: text,
  name: text,
  image: or(text, ''),
  effects: or(listOf(record({ type: text, value: text })), []),
  cost: record({ gold: num, wood: num, stone: num, iron: optional(num) }),
  buildTime: num,
});

/** A constructible type as listed by the server; `iron` may be absent. */
export type BuildingType = ReturnType<typeof readBuildingType>;

const readBuildingTypes = answerOf(
  'building type list',
  record({ buildingTypes: listOf(readBuildingType) }),
);

/** The types the player may construct; throws when the call fails or the answer is malformed. */
export async function fetchBuildingTypes(): Promise<BuildingType[]> {
  const answer = await apiClient.get<unknown>(ExtraEndpoints.kingdom.availableBuildings);
  return readBuildingTypes(answer).buildingTypes;
}

/** Orders the next level of a building; throws when the server refuses. */
export async function upgradeBuilding(buildingId: string): Promise<void> {
  await apiClient.post(Endpoints.kingdom.upgrade(buildingId), {});
}

/** Orders a new building of a type; throws when the server refuses. */
export async function constructBuilding(type: string): Promise<void> {
  await apiClient.post(Endpoints.kingdom.buildings, { type });
}
