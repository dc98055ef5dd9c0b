import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes, installFakeHost } from '../../test/fakeHost';
import { sidePanelRoutes } from '../../test/sidePanelRoutes';
import {
  PURCHASE_BLOCK_MS,
  initialListings,
  pendingPurchases,
  useMarketStore,
} from '../../state/marketStore';
import { useResourceStore } from '../../state/resourceStore';
import { MarketScreen } from './MarketScreen';
import { visibleListings } from './marketModel';

const setGold = (gold: number) =>
  useResourceStore.setState((s) => ({ resources: { ...s.resources, gold } }));

function show() {
  installFakeHost({ api_request: apiRoutes(sidePanelRoutes()) });
  render(<MarketScreen />, { wrapper: MemoryRouter });
}

// Plain selectors: the side panel makes role queries over the whole page slow.
const shownCards = () => document.querySelectorAll('ul[aria-label="Listings"] > li');
const chip = (name: string) => screen.getByText(name, { selector: 'button' });
const searchBox = () => screen.getByPlaceholderText('Search listings...') as HTMLInputElement;
const card = (seller: string) => screen.getByText(seller).closest('li') as HTMLElement;

beforeEach(() => {
  pendingPurchases.clear();
  useMarketStore.setState({ listings: initialListings(), filter: 'all', searchQuery: '' });
  setGold(0);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('filter and search', () => {
  it.each([
    ['iron', '', ['2']],
    ['all', 'trader', ['2']],
    ['all', 'WOOD', ['1']],
    ['food', 'farm', ['3']],
    ['all', '', ['1', '2', '3', '4']],
    ['gems', 'player', []],
    ['stone', '', []],
  ])('filter %s with search "%s" shows %j', (filter, query, ids) => {
    expect(visibleListings(initialListings(), filter, query).map((l) => l.id)).toEqual(ids);
  });

  it('chips and search box drive the stored filter, and no match says so', () => {
    show();
    fireEvent.click(chip('Iron'));
    expect(useMarketStore.getState().filter).toBe('iron');
    expect(chip('Iron').getAttribute('aria-pressed')).toBe('true');
    expect(shownCards()).toHaveLength(1);
    fireEvent.change(searchBox(), {
      target: { value: 'farmer' },
    });
    expect(useMarketStore.getState().searchQuery).toBe('farmer');
    expect(screen.getByText('No listings found')).toBeTruthy();
    expect(screen.getByText('Try adjusting your filters or search query')).toBeTruthy();
  });

  it('keeps the search text when the page is opened again', () => {
    show();
    fireEvent.change(searchBox(), { target: { value: 'trader' } });
    cleanup();
    show();
    expect(searchBox().value).toBe('trader');
    expect(shownCards()).toHaveLength(1);
  });
});

describe('buying', () => {
  it('offers a listing only at its full price in gold', () => {
    setGold(4999);
    show();
    const wood = within(card('Player123')).getByText(/^(Buy|Too Expensive)$/);
    expect(wood.textContent).toBe('Too Expensive');
    expect((wood as HTMLButtonElement).disabled).toBe(true);
    expect(within(card('Farmer789')).getByText(/^(Buy|Too Expensive)$/).textContent).toBe('Buy');
    act(() => setGold(5000));
    expect(within(card('Player123')).getByText(/^(Buy|Too Expensive)$/).textContent).toBe('Buy');
  });

  it('removes a bought listing at once and leaves the gold as it was', () => {
    setGold(12000);
    show();
    expect(screen.getByText('12.0K')).toBeTruthy();
    fireEvent.click(within(card('Trader456')).getByText('Buy'));
    expect(screen.queryByText('Trader456')).toBeNull();
    expect(useMarketStore.getState().listings.map((l) => l.id)).toEqual(['1', '3', '4']);
    expect(screen.getByText('12.0K')).toBeTruthy();
    expect(JSON.parse(localStorage.getItem('market-storage') ?? '{}').state.listings).toHaveLength(
      3,
    );
  });

  it('refuses a second purchase of the same id for 5 s and no longer', () => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const market = () => useMarketStore.getState();
    const relist = () => useMarketStore.setState({ listings: initialListings() });

    market().buyListing('2');
    relist();
    vi.advanceTimersByTime(PURCHASE_BLOCK_MS - 1);
    market().buyListing('2');
    expect(market().listings.some((l) => l.id === '2')).toBe(true);
    expect(warn).toHaveBeenCalledWith('Purchase already in progress for listing:', '2');

    vi.advanceTimersByTime(1);
    market().buyListing('2');
    expect(market().listings.some((l) => l.id === '2')).toBe(false);
    expect(warn).toHaveBeenCalledTimes(1);
  });
});

it('shows the empty texts of the other tabs', () => {
  show();
  fireEvent.click(screen.getByText('My Listings', { selector: 'button' }));
  expect(screen.getByText('No active listings')).toBeTruthy();
  expect(screen.getByText("You haven't listed any resources for sale yet")).toBeTruthy();
  expect(chip('Create Listing')).toBeTruthy();
  fireEvent.click(screen.getByText('History', { selector: 'button' }));
  expect(screen.getByText('Trade History')).toBeTruthy();
  expect(screen.getByText('Your trade history will appear here')).toBeTruthy();
});
