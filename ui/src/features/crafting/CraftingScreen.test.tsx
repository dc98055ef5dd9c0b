import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { Profiler } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { CraftingScreen } from './CraftingScreen';
import { fallbackRecipes, type CraftingQueueEntry } from './craftingModel';

const toaster = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }));
vi.mock('../../shared/toaster', () => toaster);

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  vi.clearAllMocks();
});

const materialsPanel = () =>
  within(screen.getByRole('heading', { name: /^Materials/ }).closest('section') as HTMLElement);
const queuePanel = () =>
  within(
    screen.getByRole('heading', { name: /^Crafting Queue/ }).closest('section') as HTMLElement,
  );
// Answers of the fake host settle in microtasks; fake timers leave those alone.
const flush = async () => {
  for (let i = 0; i < 10; i += 1) await act(async () => undefined);
};

const entry = (over: Partial<CraftingQueueEntry>): CraftingQueueEntry => ({
  id: 'q1',
  recipeId: 'wooden_sword',
  recipeName: 'Wooden Sword',
  quantity: 1,
  startedAt: '2026-03-01T12:00:00.000Z',
  completedAt: '2026-03-01T12:01:00.000Z',
  remainingSeconds: 60,
  craftTime: 60,
  status: 'crafting',
  ...over,
});

it('falls back to offline mode on a failed load; offline orders take materials and a cancel gives none back', async () => {
  vi.useFakeTimers();
  const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({ api_request: () => fail('HTTP 500 boom') });
  render(<CraftingScreen />);
  await flush();

  expect(
    screen.getByText('Running in offline mode. Changes will not be saved to server.'),
  ).toBeTruthy();
  expect(toaster.error).toHaveBeenCalledWith('Failed to load data. Using offline mode.');
  expect(logged).toHaveBeenCalledWith('Failed to load crafting data:', expect.anything());
  expect(materialsPanel().getByText('Herbs')).toBeTruthy();

  fireEvent.click(screen.getByRole('tab', { name: 'Consumables' }));
  const craft = screen.getByRole('button', { name: 'Craft Health Potion' }) as HTMLButtonElement;
  fireEvent.click(craft);
  expect(toaster.success).toHaveBeenCalledWith('Started crafting Health Potion');
  expect(craft.disabled).toBe(true);
  await act(async () => vi.advanceTimersByTime(499));
  expect(craft.disabled).toBe(true);
  await act(async () => vi.advanceTimersByTime(1));
  expect(craft.disabled).toBe(false);
  fireEvent.click(craft);
  await act(async () => vi.advanceTimersByTime(500));

  const herbs = () => materialsPanel().getByText('Herbs').nextSibling?.textContent;
  const water = () => materialsPanel().getByText('Water').nextSibling?.textContent;
  expect([herbs(), water()]).toEqual(['x6', 'x18']);
  expect(queuePanel().getAllByRole('listitem')).toHaveLength(2);

  const [, first] = queuePanel().getAllByRole('button', { name: 'Cancel Health Potion' });
  fireEvent.click(first as HTMLElement);
  expect(toaster.success).toHaveBeenLastCalledWith('Crafting cancelled');
  expect(queuePanel().getAllByRole('listitem')).toHaveLength(1);
  expect([herbs(), water()]).toEqual(['x6', 'x18']);
});

it('counts offline orders down and collects them into the materials', async () => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({ api_request: () => fail('HTTP 500 boom') });
  render(<CraftingScreen />);
  await flush();
  fireEvent.click(screen.getByRole('button', { name: 'Craft Wooden Sword' }));
  expect(queuePanel().getByText('0:15')).toBeTruthy();
  await act(async () => vi.advanceTimersByTime(14_000));
  expect(queuePanel().queryByRole('button', { name: 'Collect' })).toBeNull();
  await act(async () => vi.advanceTimersByTime(1_000));
  expect(queuePanel().getByText('Done!')).toBeTruthy();
  fireEvent.click(queuePanel().getByRole('button', { name: 'Collect' }));
  expect(toaster.success).toHaveBeenLastCalledWith('Items collected!');
  expect(queuePanel().getByText('No items in queue')).toBeTruthy();
  expect(materialsPanel().getByText('Wooden Sword').nextSibling?.textContent).toBe('x1');
});

it('uses the server queue and materials with the fallback recipes when the server has none, without a toast', async () => {
  const log = vi.spyOn(console, 'log').mockImplementation(() => undefined);
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/crafting/recipes': ok({ recipes: [] }),
      'GET /api/crafting/queue': ok({ queue: [entry({ progress: 40 })] }),
      'GET /api/crafting/inventory': ok({
        items: [
          { id: 'w', itemId: 'wood', name: 'Wood', quantity: 1500 },
          { id: 'l', itemId: 'leather', name: 'Leather', quantity: 0 },
        ],
      }),
    }),
  });
  render(<CraftingScreen />);
  expect(
    await screen.findByText('Running in offline mode. Changes will not be saved to server.'),
  ).toBeTruthy();
  expect(log).toHaveBeenCalledWith('API returned empty recipes, using fallback data');
  expect(toaster.error).not.toHaveBeenCalled();
  expect(
    screen
      .getByRole('progressbar', { name: 'Wooden Sword progress' })
      .getAttribute('aria-valuenow'),
  ).toBe('40');
  // The badge counts every entry; the list shows only those held.
  expect(screen.getByRole('heading', { name: /^Materials\s*2$/ })).toBeTruthy();
  expect(materialsPanel().queryByText('Leather')).toBeNull();
});

it('orders online with the multiplier, reloads, and polls the queue without restarting rows', async () => {
  vi.useFakeTimers();
  const served = fallbackRecipes().filter((r) => r.category === 'weapon');
  let queue: CraftingQueueEntry[] = [];
  const crafted: unknown[] = [];
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/crafting/recipes': ok({ recipes: served }),
      'GET /api/crafting/queue': () => ok({ queue }),
      'GET /api/crafting/inventory': ok({
        items: [
          { id: 'w', itemId: 'wood', name: 'Wood', quantity: 10 },
          { id: 's', itemId: 'stone', name: 'Stone', quantity: 10 },
          { id: 'i', itemId: 'iron', name: 'Iron Ore', quantity: 4 },
        ],
      }),
      'GET /api/kingdom': ok({ kingdom: null }),
      'POST /api/crafting/craft': (args: Record<string, unknown>) => {
        crafted.push(JSON.parse(String(args.body)));
        queue = [entry({ quantity: 2, remainingSeconds: 30, craftTime: 30 })];
        return ok({ success: true });
      },
    }),
  });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  render(<CraftingScreen />);
  await flush();

  fireEvent.click(screen.getByRole('button', { name: 'More Wooden Sword' }));
  const card = within(screen.getByRole('article', { name: 'Wooden Sword' }));
  expect(card.getByText('30s')).toBeTruthy();
  expect(card.getByText('Result: x2')).toBeTruthy();
  fireEvent.click(card.getByRole('button', { name: 'Craft Wooden Sword' }));
  await flush();
  expect(queuePanel().getByText('Wooden Sword x2')).toBeTruthy();
  expect(crafted[0]).toEqual({ recipeId: 'wooden_sword', quantity: 2 });
  expect(toaster.success).toHaveBeenCalledWith('Item added to crafting queue!');

  // 4 of 5 iron ore: the card cannot be made.
  const iron = screen.getByRole('button', { name: 'Craft Iron Sword' }) as HTMLButtonElement;
  expect(iron.disabled).toBe(true);

  await act(async () => vi.advanceTimersByTime(3_000));
  expect(queuePanel().getByText('0:27')).toBeTruthy();
  queue = [entry({ quantity: 2, remainingSeconds: 100, craftTime: 30 })];
  const before = host.apiCalls().filter((c) => c[1] === '/api/crafting/queue').length;
  await act(async () => vi.advanceTimersByTime(2_000));
  await flush();
  expect(host.apiCalls().filter((c) => c[1] === '/api/crafting/queue').length).toBe(before + 1);
  expect(queuePanel().getByText('0:25')).toBeTruthy();

  fireEvent.click(screen.getByRole('tab', { name: 'Armor' }));
  expect(screen.getByText('No armor recipes available at this time')).toBeTruthy();
});

it('renders on a poll only when the queue answer differs from the queue shown', async () => {
  vi.useFakeTimers();
  let queue: CraftingQueueEntry[] = [];
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/crafting/recipes': ok({ recipes: fallbackRecipes() }),
      'GET /api/crafting/queue': () => ok({ queue }),
      'GET /api/crafting/inventory': ok({ items: [] }),
    }),
  });
  let commits = 0;
  render(
    <Profiler id="crafting" onRender={() => (commits += 1)}>
      <CraftingScreen />
    </Profiler>,
  );
  await flush();
  const polls = () => host.apiCalls().filter((c) => c[1] === '/api/crafting/queue').length;
  const poll = async () => {
    const before = polls();
    await act(async () => vi.advanceTimersByTime(5_000));
    await flush();
    expect(polls()).toBe(before + 1);
  };

  // An empty queue, answered empty again and again: nothing to draw.
  const settled = commits;
  await poll();
  await poll();
  expect(commits).toBe(settled);

  // An order placed elsewhere appears at the next poll; the same figures once more draw nothing.
  queue = [entry({ remainingSeconds: 0, status: 'completed' })];
  await poll();
  expect(queuePanel().getByText('Wooden Sword')).toBeTruthy();
  const shown = commits;
  expect(shown).toBeGreaterThan(settled);
  queue = [entry({ remainingSeconds: 0, status: 'completed' })];
  await poll();
  expect(commits).toBe(shown);
});

it('shows the server text of a refused order and collects only when something was completed', async () => {
  let completed: unknown[] = [];
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/crafting/recipes': ok({ recipes: fallbackRecipes() }),
      'GET /api/crafting/queue': ok({ queue: [entry({ remainingSeconds: 0 })] }),
      'GET /api/crafting/inventory': ok({
        items: [
          { id: 'w', itemId: 'wood', name: 'Wood', quantity: 100 },
          { id: 's', itemId: 'stone', name: 'Stone', quantity: 100 },
        ],
      }),
      'POST /api/crafting/craft': fail(
        'HTTP 400 Bad Request: {"error":"Not enough materials: missing 3 Wood"}',
      ),
      'POST /api/crafting/complete': () => ok({ completed }),
    }),
  });
  const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  render(<CraftingScreen />);
  fireEvent.click(await screen.findByRole('button', { name: 'Craft Wooden Sword' }));
  await flush();
  expect(logged).toHaveBeenCalled();
  expect(toaster.error).toHaveBeenCalledWith('Not enough materials: missing 3 Wood');
  expect(
    (screen.getByRole('button', { name: 'Craft Wooden Sword' }) as HTMLButtonElement).disabled,
  ).toBe(false);

  const loads = () => host.apiCalls().filter((c) => c[1] === '/api/crafting/recipes').length;
  fireEvent.click(queuePanel().getByRole('button', { name: 'Collect' }));
  await flush();
  expect(loads()).toBe(1);
  expect(toaster.success).not.toHaveBeenCalled();

  completed = [entry({})];
  fireEvent.click(queuePanel().getByRole('button', { name: 'Collect' }));
  await flush();
  expect(toaster.success).toHaveBeenCalledWith('Collected 1 items!');
  expect(loads()).toBe(2);
});
