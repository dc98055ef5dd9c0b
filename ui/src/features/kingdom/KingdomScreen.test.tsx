import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialKingdom, useKingdomStore, type Building } from '../../state/kingdomStore';
import { initialResourceFields, useResourceStore } from '../../state/resourceStore';
import { apiRoutes, fail, installFakeHost, ok, type FakeHost } from '../../test/fakeHost';
import { KingdomScreen } from './KingdomScreen';
import { serverKingdom } from '../../test/kingdomFixture';

type Rec = Record<string, unknown>;

const castle = (over: Rec = {}): Rec => ({
  ...(serverKingdom().buildings[0] as Rec),
  ...over,
});
const farm = (over: Rec = {}): Rec => ({
  id: '11',
  type: 'farm',
  name: 'Farm',
  level: 1,
  maxLevel: 15,
  image: '/images/building-farm.jpg',
  effects: [{ type: 'production', value: '+120/h Food' }],
  isUpgrading: false,
  upgradeProgress: 0,
  upgradeCost: { gold: 80, wood: 100, stone: 0 },
  upgradeTime: 0,
  ...over,
});

const kingdomWith = (...buildings: Rec[]) => ok({ kingdom: serverKingdom({ buildings }) });

const gets = (host: FakeHost, path: string) =>
  host.apiCalls().filter(([m, p]) => m === 'GET' && p === path).length;
const posts = (host: FakeHost) => host.apiCalls().filter(([m]) => m === 'POST');
/** The grid card of the building named `name`. */
const cardOf = (name: string) =>
  screen.getByRole('button', { name }).closest('[data-testid="building-card"]') as HTMLElement;

/** Answers still held when a test ends; they are given then, so no call stays in flight. */
const heldAnswers: ((answer: unknown) => void)[] = [];

/** A kingdom answer the test gives later: the reload after an order waits for it. */
function laterAnswer() {
  let give: (answer: unknown) => void = () => undefined;
  const answer = new Promise((resolve) => (give = resolve));
  heldAnswers.push(give);
  return { answer, give: (value: unknown) => act(async () => give(value)) };
}

/** Lets every answer and drawing already due happen. */
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 30)));

beforeEach(() => {
  useKingdomStore.setState({ kingdom: initialKingdom() });
  useResourceStore.setState(initialResourceFields());
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  for (const give of heldAnswers.splice(0)) give(kingdomWith(castle()));
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function openPage() {
  render(<KingdomScreen />, { wrapper: MemoryRouter });
  await screen.findByRole('heading', { name: 'Buildings' });
}

describe('kingdom page', () => {
  it('shows the spinner until the first load ends, then the server kingdom with its free slots', async () => {
    let answer: (v: unknown) => void = () => undefined;
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': () => new Promise((resolve) => (answer = resolve)),
      }),
    });
    render(<KingdomScreen />, { wrapper: MemoryRouter });
    expect(screen.getByLabelText('Loading kingdom')).toBeTruthy();
    expect(screen.queryByText('Buildings')).toBeNull();

    await act(async () => answer(kingdomWith(castle(), farm({ level: 15, maxLevel: 15 }))));
    await screen.findByRole('heading', { name: "Aria's Kingdom" });
    expect(screen.getByText('Position: (120, 88)')).toBeTruthy();
    expect(screen.getByText('2/9 Buildings')).toBeTruthy();
    expect(screen.getByText('2/9 Slots Used')).toBeTruthy();
    expect(screen.getAllByTestId('building-card')).toHaveLength(2);
    expect(screen.getAllByText('Build New')).toHaveLength(7);
    // the farm is at its cap
    const capped = cardOf('Farm');
    expect(within(capped).getByText('Lvl 15')).toBeTruthy();
    expect(within(capped).getByText('Max Level')).toBeTruthy();
    // the name is the card's one control
    expect(within(capped).getAllByRole('button')).toHaveLength(1);
  });

  it('renders from the stores when the first load fails', async () => {
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': fail('HTTP 500: {}') }) });
    await openPage();
    expect(screen.getByRole('heading', { name: 'Shadow Keep' })).toBeTruthy();
    expect(screen.getAllByTestId('building-card')).toHaveLength(6);
    expect(screen.queryByText('Build New')).toBeNull();
    expect(console.error).toHaveBeenCalledWith('Failed to load kingdom data:', expect.anything());
  });
});

describe('poll while upgrading', () => {
  it('reloads every 5 s only while a building upgrades, and stops when none does', async () => {
    vi.useFakeTimers();
    const answers = [
      kingdomWith(castle()), // page opens: nothing upgrades
    ];
    let next = ok({ kingdom: serverKingdom() });
    const host = installFakeHost({
      api_request: apiRoutes({ 'GET /api/kingdom': () => answers.shift() ?? next }),
    });
    render(<KingdomScreen />, { wrapper: MemoryRouter });
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(gets(host, '/api/kingdom')).toBe(1);

    await act(() => vi.advanceTimersByTimeAsync(20_000));
    expect(gets(host, '/api/kingdom')).toBe(1); // no poll without an upgrade

    // An upgrade starts (as after an order): the store's list changes.
    next = kingdomWith(castle({ isUpgrading: true, upgradeProgress: 30 }));
    act(() =>
      useKingdomStore
        .getState()
        .setBuildings([
          { ...(useKingdomStore.getState().kingdom.buildings[0] as Building), isUpgrading: true },
        ]),
    );
    await act(() => vi.advanceTimersByTimeAsync(4_999));
    expect(gets(host, '/api/kingdom')).toBe(1);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(gets(host, '/api/kingdom')).toBe(2);
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(gets(host, '/api/kingdom')).toBe(3);
    expect(screen.getAllByText('30%').length).toBeGreaterThan(0);

    // The server reports it finished: one more reload, then silence.
    next = kingdomWith(castle({ level: 3 }));
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(gets(host, '/api/kingdom')).toBe(4);
    expect(screen.getByText('Lvl 3')).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(gets(host, '/api/kingdom')).toBe(4);
  });

  it('stops when the page closes', async () => {
    vi.useFakeTimers();
    const host = installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': kingdomWith(castle({ isUpgrading: true, upgradeProgress: 10 })),
      }),
    });
    const { unmount } = render(<KingdomScreen />, { wrapper: MemoryRouter });
    await act(() => vi.advanceTimersByTimeAsync(5_000));
    expect(gets(host, '/api/kingdom')).toBe(2);
    unmount();
    await act(() => vi.advanceTimersByTimeAsync(30_000));
    expect(gets(host, '/api/kingdom')).toBe(2);
  });
});

describe('upgrade order', () => {
  it('posts {} to the upgrade path, and closes the dialog only once the reload has brought the new figures', async () => {
    let upgraded = false;
    const reload = laterAnswer();
    const host = installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': () => (upgraded ? reload.answer : kingdomWith(castle())),
        'POST /api/kingdom/buildings/10/upgrade': () => {
          upgraded = true;
          return ok({ success: true });
        },
      }),
    });
    await openPage();
    fireEvent.click(screen.getByRole('button', { name: 'Castle' }));
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('Upgrade to Level 3')).toBeTruthy();
    expect(within(dialog).getByText('Upgrade time: 6m 45s')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Upgrade Now' }));

    // The order is answered and the reload asked; until it answers, the
    // dialog stays with its button held, so a second order cannot go out.
    await waitFor(() => expect(gets(host, '/api/kingdom')).toBe(2));
    await settle();
    expect(screen.getByRole('dialog', { name: 'Castle' })).toBe(dialog);
    const held = within(dialog).getByRole('button', { name: 'Upgrading...' }) as HTMLButtonElement;
    expect(held.disabled).toBe(true);
    fireEvent.click(held);
    await settle();
    expect(posts(host)).toEqual([['POST', '/api/kingdom/buildings/10/upgrade', null]]);
    expect(host.calls.find((c) => c.args.method === 'POST')?.args.body).toBe('{}');

    await reload.give(
      ok({
        kingdom: serverKingdom({
          gold: 0,
          buildings: [castle({ isUpgrading: true, upgradeProgress: 0 })],
        }),
      }),
    );
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(useResourceStore.getState().resources.gold).toBe(0);
    expect(within(cardOf('Castle')).getByText('Upgrading')).toBeTruthy();
  });

  it.each([
    [
      'the server message',
      fail('HTTP 400 Bad Request: {"error":"Not enough resources: missing 40 Wood"}'),
      'Not enough resources: missing 40 Wood',
    ],
    [
      'the fallback text',
      () => Promise.reject(new Error('bridge down')),
      'Failed to upgrade building',
    ],
  ])('on failure keeps the dialog open and shows %s in a message box', async (_n, answer, text) => {
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': kingdomWith(castle()),
        'POST /api/kingdom/buildings/10/upgrade': answer,
      }),
    });
    await openPage();
    fireEvent.click(screen.getByRole('button', { name: 'Castle' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Upgrade Now' }));

    const box = await screen.findByRole('alertdialog');
    expect(within(box).getByText(text)).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('Failed to upgrade building:', expect.anything());
    fireEvent.click(within(box).getByRole('button', { name: 'OK' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    // the details dialog is still there, ready for another try
    expect(screen.getByRole('dialog', { name: 'Castle' })).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Upgrade Now' })).toBeTruthy();
  });
});

describe('details dialog panels', () => {
  const open = async (building: Rec, resources = {}) => {
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': kingdomWith(building) }) });
    await openPage();
    useResourceStore.setState({
      resources: { ...useResourceStore.getState().resources, ...resources },
    });
    fireEvent.click(screen.getByRole('button', { name: String(building.name) }));
    return screen.findByRole('dialog');
  };

  it('cost without iron: an Iron cell with 0, never blocking; no time line for 0', async () => {
    const dialog = await open(farm(), { gold: 80, wood: 100, stone: 0, iron: 0 });
    expect(within(dialog).getByTestId('cost-iron').textContent).toBe('Iron0');
    expect(within(dialog).queryByText(/Upgrade time/)).toBeNull();
    const button = within(dialog).getByRole('button', { name: 'Upgrade Now' }) as HTMLButtonElement;
    expect(button.disabled).toBe(false);
  });

  it('colours each cost cell by what the player holds and blocks the button when short', async () => {
    const dialog = await open(castle(), { gold: 5000, wood: 10, stone: 5000, iron: 5000 });
    expect(within(dialog).getByTestId('cost-gold').lastElementChild?.className).toContain(
      'text-res-gold',
    );
    expect(within(dialog).getByTestId('cost-wood').lastElementChild?.className).toContain(
      'text-destructive',
    );
    const button = within(dialog).getByRole('button', { name: 'Insufficient Resources' });
    expect((button as HTMLButtonElement).disabled).toBe(true);
  });

  it('an upgrading building shows the progress panel and no cost', async () => {
    const dialog = await open(castle({ isUpgrading: true, upgradeProgress: 130 }));
    expect(within(dialog).getByText('Upgrading to Level 3... (130%)')).toBeTruthy();
    expect(within(dialog).getByText('Upgrade in Progress')).toBeTruthy();
    expect(within(dialog).getByText('130% complete')).toBeTruthy();
    expect(within(dialog).queryByText('Upgrade Cost:')).toBeNull();
  });

  it('a building at its cap shows the cap panel', async () => {
    const capped = farm({ level: 15, maxLevel: 15 });
    delete capped.upgradeCost;
    const dialog = await open(capped);
    expect(within(dialog).getByText('Maximum Level Reached')).toBeTruthy();
    expect(within(dialog).queryByText('Upgrade Cost:')).toBeNull();
  });
});

describe('construct dialog', () => {
  const types = [
    {
      type: 'farm',
      name: 'Farm',
      image: '/images/building-farm.jpg',
      effects: [{ type: 'production', value: '+120/h Food' }],
      cost: { gold: 50, wood: 80, stone: 20 },
      buildTime: 45,
    },
    {
      type: 'barracks',
      name: 'Barracks',
      image: '/images/building-barracks.jpg',
      effects: [],
      cost: { gold: 5000, wood: 200, stone: 200, iron: 1500 },
      buildTime: 3725,
    },
  ];

  const setup = (routes: Record<string, unknown> = {}) =>
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': kingdomWith(castle()),
        'GET /api/kingdom/buildings/available': ok({ buildingTypes: types }),
        ...routes,
      }),
    });

  const typeCards = async (dialog: HTMLElement) => {
    const cards = await within(dialog).findAllByTestId('building-type');
    expect(cards).toHaveLength(2);
    return cards as [HTMLElement, HTMLElement];
  };

  const openDialog = async () => {
    fireEvent.click(screen.getAllByText('Build New')[0] as HTMLElement);
    return screen.findByRole('dialog', { name: 'Construct New Building' });
  };

  it('lists types with plain-digit chips, iron only when asked, durations without hours', async () => {
    setup();
    await openPage();
    const dialog = await openDialog();
    const [farmCard, barracksCard] = await typeCards(dialog);
    expect(within(farmCard).queryByTestId('chip-iron')).toBeNull();
    expect(within(farmCard).getByText('45s')).toBeTruthy();
    expect(within(barracksCard).getByText('5000 Kelvaro Coins')).toBeTruthy();
    expect(within(barracksCard).getByText('1500 Iron')).toBeTruthy();
    expect(within(barracksCard).getByText('62m 5s')).toBeTruthy();
    // the player holds 1200 gold: barracks are dimmed
    expect(barracksCard.getAttribute('aria-disabled')).toBe('true');
    expect(barracksCard.className).toContain('cursor-not-allowed');
    expect(within(barracksCard).getByTestId('chip-gold').className).toContain('text-destructive');
  });

  it('sends nothing for an unaffordable type or while an order and its reload are in flight', async () => {
    let finish: (v: unknown) => void = () => undefined;
    let ordered = false;
    const reload = laterAnswer();
    const host = setup({
      'GET /api/kingdom': () => (ordered ? reload.answer : kingdomWith(castle())),
      'POST /api/kingdom/buildings': () => {
        ordered = true;
        return new Promise((resolve) => (finish = resolve));
      },
    });
    await openPage();
    const dialog = await openDialog();
    const [farmCard, barracksCard] = await typeCards(dialog);
    fireEvent.click(barracksCard);
    expect(posts(host)).toHaveLength(0);

    fireEvent.click(farmCard);
    fireEvent.click(farmCard);
    expect(posts(host)).toHaveLength(1);
    expect(host.calls.find((c) => c.args.method === 'POST')?.args.body).toBe('{"type":"farm"}');

    // Answered, and the reload asked: the dialog waits for it and still takes no order.
    await act(async () => finish(ok({ success: true })));
    await waitFor(() => expect(gets(host, '/api/kingdom')).toBe(2));
    await settle();
    expect(screen.getByRole('dialog', { name: 'Construct New Building' })).toBe(dialog);
    fireEvent.click(farmCard);
    await settle();
    expect(posts(host)).toHaveLength(1);

    await reload.give(kingdomWith(castle(), farm()));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(screen.getAllByTestId('building-card')).toHaveLength(2);
  });

  it('a failed order keeps the dialog open and shows the message', async () => {
    setup({
      'POST /api/kingdom/buildings': fail(
        'HTTP 400 Bad Request: {"error":"No free building slot"}',
      ),
    });
    await openPage();
    const dialog = await openDialog();
    fireEvent.click((await typeCards(dialog))[0]);
    const box = await screen.findByRole('alertdialog');
    expect(box.textContent).toContain('No free building slot');
    expect(console.error).toHaveBeenCalledWith('Failed to build:', expect.anything());
    // still open beneath the box
    expect(screen.getByText('Construct New Building')).toBeTruthy();
  });

  it('shows the load failure, and reloads each time it opens', async () => {
    let failing = true;
    const host = setup({
      'GET /api/kingdom/buildings/available': () =>
        failing ? fail('HTTP 500: {}') : ok({ buildingTypes: types }),
    });
    await openPage();
    let dialog = await openDialog();
    expect(await within(dialog).findByText('Failed to load available buildings')).toBeTruthy();

    fireEvent.keyDown(dialog, { key: 'Escape' });
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    failing = false;
    dialog = await openDialog();
    expect(await within(dialog).findAllByTestId('building-type')).toHaveLength(2);
    expect(gets(host, '/api/kingdom/buildings/available')).toBe(2);
  });
});
