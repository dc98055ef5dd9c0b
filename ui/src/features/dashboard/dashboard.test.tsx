import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { TrendingUp } from 'lucide-react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialResourceFields, useResourceStore } from '../../state/resourceStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { ResourceCard } from './ResourceCard';
import { rateText, storageFill, storageLimit } from './resourceCard';
import { RecentActivity } from './RecentActivity';
import { ResourcesPanel } from './ResourcesPanel';
import { StatisticsPanel } from './StatisticsPanel';

beforeEach(() => {
  useResourceStore.setState(initialResourceFields());
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('resource card', () => {
  it.each([
    [45000, storageLimit(0), 90],
    [45000, storageLimit(undefined), 90],
    [44800, 50000, 90],
    [44700, 50000, 89],
    [60000, 50000, 100],
    [1, 3, 33],
    [500, 0, 0],
  ])('%i of %i fills %i percent', (amount, limit, fill) => {
    expect(storageFill(amount, limit)).toBe(fill);
  });

  it.each([
    [0, null],
    [120, '+120/h'],
    [1500, '+1.5K/h'],
    [-5, '-5/h'],
  ])('a production of %i reads %j', (production, text) => {
    expect(rateText(production)).toBe(text);
  });

  it.each([
    [44700, '89%', false],
    [44800, '90%', true],
  ])('%i of 50000 shows %s (red: %s)', (amount, text, red) => {
    render(
      <ResourceCard
        icon={TrendingUp}
        label="Wood"
        text="text-res-wood"
        colorVar="--res-wood"
        amount={amount}
        production={120}
        limit={50000}
        total={1200}
      />,
    );
    expect(screen.getByTestId('fill')).toHaveProperty('textContent', text);
    expect(screen.getByTestId('fill').className.includes('text-red-500')).toBe(red);
    expect(screen.getByTestId('fill-bar').className.includes('bg-red-500')).toBe(red);
    expect(screen.getByTestId('fill-bar').style.width).toBe(text);
  });

  it('shows a falling rate in red with the totals line', () => {
    render(
      <ResourceCard
        icon={TrendingUp}
        label="Wood"
        text="text-res-wood"
        colorVar="--res-wood"
        amount={45000}
        production={-5}
        limit={50000}
        total={1200}
      />,
    );
    const rate = screen.getByTestId('rate');
    expect(rate.textContent).toBe('-5/h');
    expect(rate.className).toContain('text-red-500');
    expect(screen.getByText('Max: 50.0K · Total Collected: 1.2K')).toBeTruthy();
  });
});

describe('resources panel', () => {
  const kingdom = {
    kingdom: {
      gold: 1200,
      wood: 800,
      stone: 0,
      food: 10,
      iron: 5,
      mana: 3,
      gold_per_hour: 60,
      wood_per_hour: 0,
      max_storage: {
        gold: 15000,
        wood: 15000,
        stone: 15000,
        food: 15000,
        iron: 15000,
        mana: 15000,
      },
    },
  };

  it('loads the kingdom into the store, keeping gems, and falls back to 50000 without limits', async () => {
    useResourceStore.setState({ resources: { ...initialResourceFields().resources, gems: 77 } });
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': ok(kingdom) }) });
    render(<ResourcesPanel />);
    await screen.findByText('1.2K');
    const s = useResourceStore.getState();
    expect(s.resources).toMatchObject({ gold: 1200, wood: 800, gems: 77 });
    expect(s.production.gold).toBe(60);
    expect(s.maxStorage.gold).toBe(15000);
    expect(s.totalCollected.gold).toBe(0);

    cleanup();
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': ok({ kingdom: { ...kingdom.kingdom, max_storage: undefined } }),
      }),
    });
    render(<ResourcesPanel />);
    await act(async () => undefined);
    expect(useResourceStore.getState().maxStorage.iron).toBe(50000);
  });

  it('leaves the store alone when the kingdom cannot be loaded', async () => {
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': ok({ nothing: true }) }) });
    const before = useResourceStore.getState().resources;
    render(<ResourcesPanel />);
    await act(async () => undefined);
    expect(useResourceStore.getState().resources).toBe(before);
    expect(console.error).toHaveBeenCalledWith(
      'Failed to load kingdom resources',
      expect.anything(),
    );
  });

  it('collects: overlays the sent amounts and totals, lists non-zero gains for 5 s, records the time', async () => {
    vi.useFakeTimers();
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': fail('HTTP 500'),
        'POST /api/kingdom/collect': ok({
          resources: { gold: 320 },
          collected: { gold: 120, wood: 0 },
          total_resources_gathered: { gold: 900, wood: 0 },
        }),
      }),
    });
    useResourceStore.setState({ resources: { ...initialResourceFields().resources, wood: 40 } });
    render(<ResourcesPanel />);
    fireEvent.click(screen.getByRole('button', { name: 'Collect' }));
    // The answer arrives at once; the notice's 5 s count from here.
    await act(() => vi.advanceTimersByTimeAsync(0));
    const box = screen.getByRole('status');
    expect(within(box).getByText('Resources Collected!')).toBeTruthy();
    expect(
      within(box)
        .getAllByRole('listitem')
        .map((li) => li.textContent),
    ).toEqual(['+120 Kelvaro Coins']);
    expect(useResourceStore.getState().resources).toMatchObject({ gold: 320, wood: 40 });
    // The card's running total is the server's, at once.
    expect(screen.getByText('Max: 10.0K · Total Collected: 900')).toBeTruthy();
    expect(screen.getByText(/^Last collected: /)).toBeTruthy();
    await act(() => vi.advanceTimersByTimeAsync(4999));
    expect(screen.getByRole('status').textContent).toContain('+120 Kelvaro Coins');
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(screen.queryByRole('status')).toBeNull();
  });
});

describe('statistics', () => {
  const values = () => screen.getAllByTestId('stat-tile').map((t) => t.textContent);

  it('shows the defaults when either request fails', async () => {
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/exp/stats': fail('HTTP 500'),
        'GET /api/kingdom': ok({ kingdom: { level: 4 } }),
      }),
    });
    render(<StatisticsPanel />);
    expect(screen.getAllByTestId('stat-placeholder')).toHaveLength(4);
    await screen.findAllByTestId('stat-tile');
    expect(values()).toEqual([
      'Total Power0+0',
      'Kingdom Level1Active',
      'Victories0+0',
      'Level10 Hero XP',
    ]);
  });

  it('uses both answers when both arrive', async () => {
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/exp/stats': ok({
          level: 7,
          exp: 2500,
          totalStats: { power: 1530, victories: 3 },
        }),
        'GET /api/kingdom': ok({ kingdom: { level: 4 } }),
      }),
    });
    render(
      <MemoryRouter>
        <StatisticsPanel />
      </MemoryRouter>,
    );
    await screen.findAllByTestId('stat-tile');
    expect(values()).toEqual([
      'Total Power1.5K+76',
      'Kingdom Level4Active',
      'Victories3+3',
      'Level72.5K Hero XP',
    ]);
  });
});

describe('recent activity', () => {
  const entries = (n: number) =>
    Array.from({ length: n }, (_, i) => ({
      id: String(i),
      kind: 'quest',
      subject: `Quest ${i}`,
      at: Date.now() - i * 3_600_000,
    }));
  const lines = () => screen.getAllByRole('listitem').map((li) => li.textContent);

  it("lists the server's newest four; View All Activity opens the rest and closes them", async () => {
    installFakeHost({
      api_request: apiRoutes({ 'GET /api/activity': ok({ activity: entries(6) }) }),
    });
    render(<RecentActivity />);
    expect(await screen.findByText('Quest completed: Quest 0')).toBeTruthy();
    expect(lines()).toEqual([
      'Quest completed: Quest 0Just now',
      'Quest completed: Quest 1' + '1 hour ago',
      'Quest completed: Quest 2' + '2 hours ago',
      'Quest completed: Quest 3' + '3 hours ago',
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'View All Activity' }));
    expect(lines()).toHaveLength(6);
    fireEvent.click(screen.getByRole('button', { name: 'Show Less' }));
    expect(lines()).toHaveLength(4);
  });

  it.each([
    [ok({ activity: entries(2) }), 'All your recent activity is already listed.'],
    [ok({ activity: [] }), 'All your recent activity is already listed.'],
    [fail('HTTP 500'), 'Your activity could not be loaded from the server.'],
  ])('with nothing more to open, the button says why it does nothing (%#)', async (answer, why) => {
    installFakeHost({ api_request: apiRoutes({ 'GET /api/activity': answer }) });
    render(<RecentActivity />);
    const button = await screen.findByRole('button', {
      name: 'View All Activity',
      description: why,
    });
    expect(button.getAttribute('aria-disabled')).toBe('true');
    expect(button.getAttribute('title')).toBe(why);
    fireEvent.click(button);
    expect(screen.queryByRole('button', { name: 'Show Less' })).toBeNull();
  });
});
