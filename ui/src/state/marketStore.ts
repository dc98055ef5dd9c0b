import { create } from 'zustand';
import { persist } from 'zustand/middleware';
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
  buyListing(id: string): void;
}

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
      buyListing(id) {
        if (pendingPurchases.has(id)) {
          console.warn('Purchase already in progress for listing:', id);
          return;
        }
        pendingPurchases.add(id);
        const { listings } = get();
        if (listings.some((l) => l.id === id)) {
          set({ listings: listings.filter((l) => l.id !== id) });
        } else {
          pendingPurchases.delete(id);
        }
        setTimeout(() => pendingPurchases.delete(id), PURCHASE_BLOCK_MS);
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
