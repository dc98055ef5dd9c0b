// The market area: other players' listings and the player's own (GET
// "/api/market/listings" with the page's filter and search), the market's
// figures and the player's trades, and the orders that list, buy and cancel.
// What the server answers is checked here once; the listings land in the
// `MarketStore`, so the page shows the last ones known after a restart.

import { apiClient } from '../host/apiClient';
import { Endpoints, ExtraEndpoints } from '../host/endpoints';
import { answerOf, id, listIn, listOf, num, or, record, text } from './answer';
import { live, readListing, readStock, type MarketListing } from './marketAnswers';
import { useMarketStore } from './marketStore';
import { useResourceStore } from './resourceStore';

export type { MarketListing } from './marketAnswers';

const readListings = answerOf(
  'market listings',
  record({ listings: or(listOf(readListing), []), myListings: or(listOf(readListing), []) }),
);

const query = (filter: string, search: string) => {
  const parts: string[] = [];
  if (filter && filter !== 'all') parts.push(`resource=${encodeURIComponent(filter)}`);
  if (search) parts.push(`search=${encodeURIComponent(search)}`);
  return parts.length ? `?${parts.join('&')}` : '';
};

/**
 * Reads the listings on offer (of the resource `filter`, matching `search`)
 * and the player's own into the market store. Throws when the call fails or
 * the answer is malformed; the store keeps what it had then.
 */
export async function loadListings(filter: string, search: string): Promise<void> {
  const answer = readListings(
    await apiClient.get<unknown>(`${Endpoints.market.listings}${query(filter, search)}`),
  );
  useMarketStore.getState().takeListings(answer.listings.map(live), answer.myListings.map(live));
}

const readCreated = answerOf('new listing', record({ listing: readListing }));

/** An order as the player typed it: the server judges the amounts and answers in its words. */
export interface NewListing {
  resourceType: string;
  amount: number | string;
  totalPrice: number | string;
}

/** Lists resources for sale; they leave the stores at once. Throws with the server's refusal. */
export async function createListing(order: NewListing): Promise<MarketListing> {
  const { listing } = readCreated(await apiClient.post<unknown>(Endpoints.market.create, order));
  const mine = live(listing);
  const store = useMarketStore.getState();
  store.takeListings(store.listings, [mine, ...store.myListings.filter((l) => l.id !== mine.id)]);
  return mine;
}

const readCancelled = answerOf(
  'cancelled listing',
  record({
    returned: record({ resourceType: text, amount: num }),
    resources: or(readStock, undefined),
  }),
);

/** Ends one of the player's listings; its resource comes back. Throws with the server's refusal. */
export async function cancelListing(
  listingId: string,
): Promise<{ resourceType: string; amount: number }> {
  const { returned, resources } = readCancelled(
    await apiClient.post<unknown>(ExtraEndpoints.market.cancel(listingId), {}),
  );
  if (resources) useResourceStore.getState().setResources(resources);
  const store = useMarketStore.getState();
  store.takeListings(
    store.listings,
    store.myListings.filter((l) => l.id !== listingId),
  );
  return returned;
}

const readFigures = answerOf(
  'market figures',
  record({
    activeListings: num,
    activeListingsChange: or(num, null),
    dailyVolume: num,
    dailyVolumeChange: or(num, null),
    avgPrice: num,
    avgPriceChange: or(num, null),
  }),
);

/** The market's figures, worked out by the server from real trades. */
export type MarketFigures = ReturnType<typeof readFigures>;

export async function fetchMarketFigures(): Promise<MarketFigures> {
  return readFigures(await apiClient.get<unknown>(Endpoints.market.prices));
}

const readTrade = record({
  id,
  role: text,
  resourceType: text,
  amount: num,
  totalPrice: num,
  pricePerUnit: num,
  tradedAt: text,
  counterparty: or(text, ''),
});

export type Trade = ReturnType<typeof readTrade>;

const readHistory = answerOf('trade history', listIn('trades', readTrade));

/** The player's newest trades, newest first. */
export async function fetchTradeHistory(): Promise<Trade[]> {
  return readHistory(await apiClient.get<unknown>(Endpoints.market.history));
}
