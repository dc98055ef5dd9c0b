// The market's answers that both the market module and the market store read:
// a listing, the stores handed back after an order, and the purchase itself.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { answerOf, bool, id, num, optional, record, text } from './answer';
import type { Listing } from './marketStore';
import { useResourceStore } from './resourceStore';

export const readListing = record({
  id,
  seller: text,
  sellerId: optional(id),
  resourceType: text,
  amount: num,
  pricePerUnit: num,
  totalPrice: num,
  listedAt: text,
  expiresAt: optional(text),
  /** Only on one's own: its time has run out and its goods wait to be taken back. */
  expired: optional(bool),
});

/** A listing as the server keeps it; `live` tells it from the offline sample. */
export type MarketListing = ReturnType<typeof readListing> &
  Listing & { live: true; readAt: number };

/** `readAt`: when the server said so, the moment its age is told from. */
export const live = (l: ReturnType<typeof readListing>): MarketListing => ({
  ...l,
  live: true,
  readAt: Date.now(),
});

export const readStock = record({
  gold: num,
  wood: num,
  stone: num,
  food: num,
  iron: num,
  mana: num,
  gems: num,
});

const readBought = answerOf('purchase', record({ resources: optional(readStock) }));

/**
 * Buys a listing on the server: the gold goes to the seller and the resource
 * comes into the stores, which the answer hands back. Throws with the
 * server's refusal (already sold, own listing, not enough gold).
 */
export async function buyOnServer(listingId: string): Promise<void> {
  const { resources } = readBought(
    await apiClient.post<unknown>(Endpoints.market.buy(listingId), {}),
  );
  if (resources) useResourceStore.getState().setResources(resources);
}
