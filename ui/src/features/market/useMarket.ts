import { useCallback, useEffect, useRef, useState } from 'react';
import { error as errorToast, success } from '../../shared/toaster';
import { failureReason } from '../../state/failure';
import { loadResources } from '../../state/kingdom';
import {
  cancelListing,
  createListing,
  fetchMarketFigures,
  fetchTradeHistory,
  loadListings,
  type MarketFigures,
  type NewListing,
  type Trade,
} from '../../state/market';
import { initialListings, useMarketStore, type Listing } from '../../state/marketStore';
import { capitalise } from './marketModel';

/** How long the search box waits for the typing to pause before asking the server. */
export const SEARCH_PAUSE_MS = 300;

const describe = (l: Listing) => `${capitalise(l.resourceType)} × ${l.amount} from ${l.seller}`;

/**
 * The market page's data: listings from the server (with the stored filter
 * and search), the figures and the player's trades, and the orders. When the
 * server cannot be reached the sample listings stand in, marked `offline`.
 */
export function useMarket() {
  const filter = useMarketStore((s) => s.filter);
  const searchQuery = useMarketStore((s) => s.searchQuery);
  const [loaded, setLoaded] = useState(false);
  const [offline, setOffline] = useState(false);
  const [figures, setFigures] = useState<MarketFigures | null>(null);
  const [trades, setTrades] = useState<Trade[]>([]);
  const alive = useRef(true);
  // The newest load wins: an older answer arriving late is dropped.
  const generation = useRef(0);

  const refresh = useCallback(async (wanted: { filter: string; search: string }) => {
    const mine = ++generation.current;
    try {
      await loadListings(wanted.filter, wanted.search);
      if (!alive.current || mine !== generation.current) return;
      setOffline(false);
      const [f, t] = await Promise.allSettled([fetchMarketFigures(), fetchTradeHistory()]);
      if (!alive.current) return;
      if (f.status === 'fulfilled') setFigures(f.value);
      if (t.status === 'fulfilled') setTrades(t.value);
    } catch (e) {
      if (!alive.current || mine !== generation.current) return;
      console.error('Failed to load market listings:', e);
      useMarketStore.getState().takeListings(initialListings(), []);
      setFigures(null);
      setTrades([]);
      setOffline(true);
    } finally {
      if (alive.current && mine === generation.current) setLoaded(true);
    }
  }, []);

  // The store holds the filter and search in force, also for reloads after an order.
  const reload = useCallback(() => {
    const { filter: f, searchQuery: q } = useMarketStore.getState();
    return refresh({ filter: f, search: q });
  }, [refresh]);

  useEffect(() => {
    alive.current = true;
    // The banner shows the player's gold: as it stands now, sales made while away included.
    loadResources().catch((e: unknown) => console.error('Failed to fetch resources:', e));
    return () => {
      alive.current = false;
    };
  }, []);

  // The first load and a chip ask at once; typing asks once it pauses.
  const askedSearch = useRef<string | null>(null);
  useEffect(() => {
    const typed = askedSearch.current !== null && askedSearch.current !== searchQuery;
    const timer = setTimeout(
      () => {
        askedSearch.current = searchQuery;
        void refresh({ filter, search: searchQuery });
      },
      typed ? SEARCH_PAUSE_MS : 0,
    );
    return () => clearTimeout(timer);
  }, [filter, searchQuery, refresh]);

  const afterOrder = () => {
    loadResources({ fresh: true }).catch((e: unknown) =>
      console.error('Failed to fetch resources:', e),
    );
    void reload();
  };

  const buy = async (listing: Listing) => {
    try {
      const bought = await useMarketStore.getState().buyListing(listing.id);
      if (!bought) return;
      success('Purchase complete', {
        description: `${describe(listing)} for ${listing.totalPrice} Kelvaro Coins`,
      });
    } catch (e) {
      console.error('Failed to buy listing:', e);
      errorToast('Purchase failed', { description: failureReason(e, 'Please try again') });
    }
    afterOrder();
  };

  const cancel = async (listing: Listing) => {
    try {
      const back = await cancelListing(listing.id);
      success('Listing cancelled', {
        description: `${back.amount} ${capitalise(back.resourceType)} returned to your stores`,
      });
    } catch (e) {
      console.error('Failed to cancel listing:', e);
      errorToast('Could not cancel the listing', {
        description: failureReason(e, 'Please try again'),
      });
    }
    afterOrder();
  };

  /** Lists resources; resolves with the server's refusal text, or null once listed. */
  const create = async (order: NewListing): Promise<string | null> => {
    try {
      const listing = await createListing(order);
      success('Listing created', { description: `${describe(listing)} is on the market` });
      afterOrder();
      return null;
    } catch (e) {
      console.error('Failed to create listing:', e);
      return failureReason(e, 'The listing could not be created');
    }
  };

  return { loaded, offline, figures, trades, buy, cancel, create };
}

export type MarketPage = ReturnType<typeof useMarket>;
