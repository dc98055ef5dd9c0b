import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes, fail, installFakeHost, ok, type FakeHost } from '../../test/fakeHost';
import { sidePanelRoutes } from '../../test/sidePanelRoutes';
import {
  PURCHASE_BLOCK_MS,
  initialListings,
  pendingPurchases,
  useMarketStore,
} from '../../state/marketStore';
import { useResourceStore } from '../../state/resourceStore';
import * as toaster from '../../shared/toaster';
import { MarketScreen } from './MarketScreen';
import { visibleListings } from './marketModel';

vi.mock('../../shared/toaster', () => ({ success: vi.fn(), error: vi.fn() }));

const setGold = (gold: number) =>
  useResourceStore.setState((s) => ({ resources: { ...s.resources, gold } }));

const serverListing = (
  id: string,
  seller: string,
  resourceType: string,
  amount: number,
  total: number,
) => ({
  id,
  seller,
  sellerId: '9',
  resourceType,
  amount,
  pricePerUnit: total / amount,
  totalPrice: total,
  listedAt: '2026-03-01T12:00:00.000Z',
  expiresAt: '2026-03-03T12:00:00.000Z',
});

const figures = {
  activeListings: 3,
  activeListingsChange: null,
  dailyVolume: 12500,
  dailyVolumeChange: -20,
  avgPrice: 0.4,
  avgPriceChange: 10,
  resources: [],
};

const stores = { gold: 1300, wood: 2000, stone: 1500, food: 1500, iron: 500, mana: 200, gems: 50 };

function show(routes: Record<string, unknown> = {}): FakeHost {
  const host = installFakeHost({ api_request: apiRoutes({ ...sidePanelRoutes(), ...routes }) });
  render(<MarketScreen />, { wrapper: MemoryRouter });
  return host;
}

/** The market as the server answers it: Bram's wood on offer, the player's own iron. */
const onServer = (extra: Record<string, unknown> = {}) =>
  show({
    'GET /api/market/listings': ok({
      listings: [
        serverListing('7', 'Bram', 'wood', 500, 200),
        serverListing('5', 'Cleo', 'gems', 10, 5000),
      ],
      myListings: [serverListing('8', 'ada', 'iron', 100, 300)],
    }),
    'GET /api/market/prices': ok(figures),
    'GET /api/market/history': ok({ trades: [] }),
    ...extra,
  });

// Plain selectors: the side panel makes role queries over the whole page slow.
const shownCards = () => document.querySelectorAll('ul[aria-label="Listings"] > li');
const chip = (name: string) => screen.getByText(name, { selector: 'button' });
const searchBox = () => screen.getByPlaceholderText('Search listings...') as HTMLInputElement;
const card = (seller: string) => screen.getByText(seller).closest('li') as HTMLElement;
const buyButton = (seller: string) => within(card(seller)).getByText(/^(Buy|Too Expensive)$/);
const posts = (host: FakeHost) =>
  host
    .apiCalls()
    .filter(([method]) => method === 'POST')
    .map(([, endpoint]) => endpoint);

beforeEach(() => {
  pendingPurchases.clear();
  useMarketStore.setState({
    listings: initialListings(),
    myListings: [],
    filter: 'all',
    searchQuery: '',
  });
  setGold(0);
  vi.mocked(toaster.success).mockClear();
  vi.mocked(toaster.error).mockClear();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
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

  it('asks the server with the chosen chip and the typed search', async () => {
    const host = onServer();
    await screen.findByText('Bram');
    fireEvent.click(chip('Wood'));
    expect(useMarketStore.getState().filter).toBe('wood');
    expect(chip('Wood').getAttribute('aria-pressed')).toBe('true');
    fireEvent.change(searchBox(), { target: { value: 'br am' } });
    expect(useMarketStore.getState().searchQuery).toBe('br am');
    await waitFor(() =>
      expect(host.apiCalls().map(([, endpoint]) => endpoint)).toContain(
        '/api/market/listings?resource=wood&search=br%20am',
      ),
    );
  });

  it('keeps the search text when the page is opened again', async () => {
    show();
    fireEvent.change(searchBox(), { target: { value: 'trader' } });
    cleanup();
    show();
    expect(searchBox().value).toBe('trader');
    await screen.findByTestId('offline-banner');
    expect(shownCards()).toHaveLength(1);
  });
});

describe('without the server', () => {
  it('shows the sample listings as such, and nothing on them can be bought or listed', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    setGold(99999);
    const host = show({ 'GET /api/market/listings': fail('HTTP 502 Bad Gateway') });
    expect((await screen.findByTestId('offline-banner')).textContent).toContain(
      'these are sample listings, not real offers',
    );
    expect(shownCards()).toHaveLength(4);
    // The fixed sample figures stand beside the sample.
    expect(screen.getByText('1,234')).toBeTruthy();
    const buy = buyButton('Player123');
    expect(buy.getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(buy);
    await act(() => useMarketStore.getState().buyListing('1'));
    expect(posts(host)).toEqual([]);
    expect(warn).toHaveBeenCalledWith('Sample listing, not for sale:', '1');
    expect(shownCards()).toHaveLength(4);

    fireEvent.click(chip('Iron'));
    fireEvent.change(searchBox(), { target: { value: 'farmer' } });
    expect(screen.getByText('No listings found')).toBeTruthy();
    expect(screen.getByText('Try adjusting your filters or search query')).toBeTruthy();

    fireEvent.click(screen.getByText('My Listings', { selector: 'button' }));
    expect(chip('Create Listing').getAttribute('aria-disabled')).toBe('true');
    fireEvent.click(chip('Create Listing'));
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('on the server', () => {
  it("shows other players' offers, the player's own and the figures of real trades", async () => {
    onServer();
    await screen.findByText('Bram');
    expect(screen.queryByTestId('offline-banner')).toBeNull();
    expect(screen.queryByText('Player123')).toBeNull();
    expect(screen.getByText('@ 0.4 gold each')).toBeTruthy();
    const tiles = screen.getByLabelText('Market figures');
    expect(within(tiles).getByText('3')).toBeTruthy();
    expect(within(tiles).getByText('12.5K')).toBeTruthy();
    expect(within(tiles).getByText('-20%')).toBeTruthy();
    expect(within(tiles).getByText('+10%')).toBeTruthy();
    fireEvent.click(screen.getByText('My Listings', { selector: 'button' }));
    expect(within(card('ada')).getByText('Cancel')).toBeTruthy();
  });

  it('says when a real offer was listed, and offers to take back one that has run out', async () => {
    const hoursAgo = (h: number) => new Date(Date.now() - h * 3_600_000).toISOString();
    onServer({
      'GET /api/market/listings': ok({
        listings: [{ ...serverListing('7', 'Bram', 'wood', 500, 200), listedAt: hoursAgo(2) }],
        myListings: [
          { ...serverListing('8', 'ada', 'iron', 100, 300), listedAt: hoursAgo(49), expired: true },
        ],
      }),
    });
    await screen.findByText('Bram');
    expect(within(card('Bram')).getByText('2 hours ago')).toBeTruthy();
    fireEvent.click(screen.getByText('My Listings', { selector: 'button' }));
    expect(within(card('ada')).getByText('Expired: take it back to your stores')).toBeTruthy();
    expect(within(card('ada')).getByText('Take Back')).toBeTruthy();
  });

  it('offers a listing only at its full price in gold', async () => {
    setGold(4999);
    onServer();
    await screen.findByText('Cleo');
    expect(buyButton('Cleo').textContent).toBe('Too Expensive');
    expect((buyButton('Cleo') as HTMLButtonElement).disabled).toBe(true);
    act(() => setGold(5000));
    expect(buyButton('Cleo').textContent).toBe('Buy');
  });

  it('a purchase the server made takes the card away and shows the stores it answered', async () => {
    setGold(1500);
    const host = onServer({
      'POST /api/market/listings/7/buy': ok({ success: true, resources: stores }),
    });
    await screen.findByText('Bram');
    fireEvent.click(buyButton('Bram'));
    await waitFor(() => expect(screen.queryByText('Bram')).toBeNull());
    expect(posts(host)).toEqual(['/api/market/listings/7/buy']);
    expect(useResourceStore.getState().resources.gold).toBe(1300);
    expect(toaster.success).toHaveBeenCalledWith('Purchase complete', {
      description: 'Wood × 500 from Bram for 200 Kelvaro Coins',
    });
  });

  it("a refused purchase says so in the server's words", async () => {
    setGold(1500);
    onServer({
      'POST /api/market/listings/7/buy': fail(
        'HTTP 409 Conflict: {"error":"This listing has already been sold"}',
      ),
    });
    await screen.findByText('Bram');
    fireEvent.click(buyButton('Bram'));
    await waitFor(() =>
      expect(toaster.error).toHaveBeenCalledWith('Purchase failed', {
        description: 'This listing has already been sold',
      }),
    );
    expect(useResourceStore.getState().resources.gold).toBe(1500);
  });

  it('refuses a second purchase of the same id for 5 s and no longer', async () => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const host = installFakeHost({
      api_request: apiRoutes({
        'POST /api/market/listings/7/buy': fail('HTTP 400 Bad Request: {"error":"Not enough"}'),
      }),
    });
    const relist = () =>
      useMarketStore.setState({
        listings: [{ ...serverListing('7', 'Bram', 'wood', 500, 200), live: true }],
      });
    const buy = () =>
      useMarketStore
        .getState()
        .buyListing('7')
        .catch(() => false);
    relist();
    await buy();
    vi.advanceTimersByTime(PURCHASE_BLOCK_MS - 1);
    expect(await buy()).toBe(false);
    expect(warn).toHaveBeenCalledWith('Purchase already in progress for listing:', '7');
    expect(posts(host)).toHaveLength(1);
    vi.advanceTimersByTime(1);
    await buy();
    expect(posts(host)).toHaveLength(2);
    expect(warn).toHaveBeenCalledTimes(1);
  });

  it('cancelling one of the own listings gives its resource back', async () => {
    let cancelled = false;
    const host = onServer({
      'GET /api/market/listings': () =>
        ok({
          listings: [],
          myListings: cancelled ? [] : [serverListing('8', 'ada', 'iron', 100, 300)],
        }),
      'POST /api/market/listings/8/cancel': () => {
        cancelled = true;
        return ok({
          success: true,
          returned: { resourceType: 'iron', amount: 100 },
          resources: stores,
        });
      },
    });
    await screen.findByText('No listings found');
    fireEvent.click(screen.getByText('My Listings', { selector: 'button' }));
    fireEvent.click(within(card('ada')).getByText('Cancel'));
    await waitFor(() =>
      expect(toaster.success).toHaveBeenCalledWith('Listing cancelled', {
        description: '100 Iron returned to your stores',
      }),
    );
    expect(posts(host)).toEqual(['/api/market/listings/8/cancel']);
    expect(await screen.findByText('No active listings')).toBeTruthy();
    expect(useResourceStore.getState().resources.iron).toBe(500);
  });
});

describe('Create Listing', () => {
  const openDialog = async (routes: Record<string, unknown>) => {
    const host = show({
      'GET /api/market/listings': ok({ listings: [], myListings: [] }),
      'GET /api/market/prices': ok(figures),
      'GET /api/market/history': ok({ trades: [] }),
      ...routes,
    });
    fireEvent.click(screen.getByText('My Listings', { selector: 'button' }));
    await screen.findByText('No active listings');
    const opener = chip('Create Listing');
    opener.focus();
    fireEvent.click(opener);
    return { host, opener, dialog: await screen.findByRole('dialog') };
  };

  it("shows the server's refusal, lists on a second try, and gives the focus back", async () => {
    let tries = 0;
    const listed = serverListing('12', 'ada', 'wood', 500, 200);
    const { host, opener, dialog } = await openDialog({
      'GET /api/market/listings': () => ok({ listings: [], myListings: tries > 1 ? [listed] : [] }),
      'POST /api/market/listings': () =>
        ++tries === 1
          ? fail(
              'HTTP 400 Bad Request: {"error":"Field \'amount\' must be a whole number from 1 to 1000000"}',
            )
          : ok({ success: true, listing: listed }),
    });
    fireEvent.change(within(dialog).getByLabelText('Amount'), { target: { value: '2.5' } });
    fireEvent.change(within(dialog).getByLabelText('Total price in gold'), {
      target: { value: '200' },
    });
    fireEvent.click(within(dialog).getByText('List for Sale'));
    expect((await within(dialog).findByRole('alert')).textContent).toBe(
      "Field 'amount' must be a whole number from 1 to 1000000",
    );

    fireEvent.change(within(dialog).getByLabelText('Amount'), { target: { value: '500' } });
    expect(within(dialog).getByText('@ 0.4 gold each')).toBeTruthy();
    fireEvent.click(within(dialog).getByText('List for Sale'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    const bodies = host.calls
      .filter((c) => c.command === 'api_request' && c.args.method === 'POST')
      .map((c) => JSON.parse(String(c.args.body)));
    expect(bodies).toEqual([
      { resourceType: 'wood', amount: 2.5, totalPrice: 200 },
      { resourceType: 'wood', amount: 500, totalPrice: 200 },
    ]);
    expect(useMarketStore.getState().myListings.map((l) => l.id)).toEqual(['12']);
    // The empty tab and its button gave way to the list and the button above it.
    await screen.findByLabelText('Cancel listing: Wood × 500');
    expect(opener.isConnected).toBe(false);
    expect(document.activeElement?.textContent).toBe('Create Listing');
  });

  it('closes with Escape and gives the focus back to its opener', async () => {
    const { opener, dialog } = await openDialog({});
    fireEvent.keyDown(dialog, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(document.activeElement).toBe(opener);
  });
});

it('shows the empty texts of the other tabs', async () => {
  onServer({ 'GET /api/market/listings': ok({ listings: [], myListings: [] }) });
  fireEvent.click(screen.getByText('History', { selector: 'button' }));
  expect(await screen.findByText('Trade History')).toBeTruthy();
  expect(screen.getByText('Your trade history will appear here')).toBeTruthy();
  fireEvent.click(screen.getByText('My Listings', { selector: 'button' }));
  expect(await screen.findByText('No active listings')).toBeTruthy();
  expect(screen.getByText("You haven't listed any resources for sale yet")).toBeTruthy();
});
