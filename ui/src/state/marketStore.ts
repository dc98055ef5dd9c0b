import { create } from 'zustand';
import { persist } from 'zustand/middleware';
import { ApiError } from '../host/apiClient';
import { buyOnServer } from './marketAnswers';
import { mergeStored, persistStorage } from './storage';

export interface Listing {
  id: string;
  seller: string;
  resourceType: string;
  amount: number;
  pricePerUnit: number;
  totalPrice: number;
  /** A date; after a restart it is the ISO text it was stored as. */
  listedAt: Date | string;
  [member: string]: unknown;
}

export interface MarketState {
  listings: Listing[];
  myListings: Listing[];
  filter: string;
  searchQuery: string;
  setFilter(filter: string): void;
  setSearchQuery(query: string): void;
  /** The listings the server answered: other players' offers and the player's own. */
  takeListings(listings: Listing[], myListings: Listing[]): void;
  /**
   * Buys a listing on the server. Resolves true when it was bought, false when
   * the purchase was refused here (already in progress, not listed); throws
   * with the server's refusal.
   */
  buyListing(id: string): Promise<boolean>;
}

/** The answer of a purchase refused because the listing is gone for good. */
const isGone = (error: unknown) =>
  error instanceof ApiError && (error.status === 404 || error.status === 409);

/** How long a bought listing stays blocked against a second purchase. */
export const PURCHASE_BLOCK_MS = 5000;

/** Listing ids with a purchase in progress: in memory only, shared by the interface. */
export const pendingPurchases = new Set<string>();

const listing = (
  id: string,
  seller: string,
  resourceType: string,
  amount: number,
  pricePerUnit: number,
  listedAt: Date,
): Listing => ({
  id,
  seller,
  resourceType,
  amount,
  pricePerUnit,
  totalPrice: amount * pricePerUnit,
  listedAt,
});

export const initialListings = (now = new Date()): Listing[] => [
  listing('1', 'Player123', 'wood', 1000, 5, now),
  listing('2', 'Trader456', 'iron', 500, 12, now),
  listing('3', 'Farmer789', 'food', 2000, 2, now),
  listing('4', 'Merchant001', 'gems', 100, 50, now),
];

export const useMarketStore = create<MarketState>()(
  persist(
    (set, get) => ({
      listings: initialListings(),
      myListings: [],
      filter: 'all',
      searchQuery: '',
      setFilter: (filter) => set({ filter }),
      setSearchQuery: (searchQuery) => set({ searchQuery }),
      takeListings: (listings, myListings) => set({ listings, myListings }),
      async buyListing(id) {
        if (pendingPurchases.has(id)) {
          console.warn('Purchase already in progress for listing:', id);
          return false;
        }
        pendingPurchases.add(id);
        setTimeout(() => pendingPurchases.delete(id), PURCHASE_BLOCK_MS);
        const listing = get().listings.find((l) => l.id === id);
        if (!listing) {
          pendingPurchases.delete(id);
          return false;
        }
        // The offline sample is nobody's offer: there is nothing to buy.
        if (listing.live !== true) {
          console.warn('Sample listing, not for sale:', id);
          return false;
        }
        const drop = () => set((s) => ({ listings: s.listings.filter((l) => l.id !== id) }));
        try {
          await buyOnServer(id);
        } catch (error) {
          if (isGone(error)) drop();
          throw error;
        }
        drop();
        return true;
      },
    }),
    {
      name: 'market-storage',
      version: 0,
      storage: persistStorage<MarketState>(),
      merge: (stored, current) => mergeStored(stored, current),
    },
  ),
);
