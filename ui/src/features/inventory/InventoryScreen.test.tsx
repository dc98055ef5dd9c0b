import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { fallbackInventory, type InventoryItem } from './inventoryModel';
import { InventoryScreen } from './InventoryScreen';

/** One of the fallback items by position. */
const fallbackItem = (index: number) => {
  const item = fallbackInventory()[index];
  if (!item) throw new Error(`no fallback item ${index}`);
  return item;
};

const toaster = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn(), warning: vi.fn() }));
vi.mock('../../shared/toaster', () => toaster);

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.clearAllMocks();
});

const flush = async () => {
  for (let i = 0; i < 10; i += 1) await act(async () => undefined);
};
const details = () => screen.queryByRole('region', { name: /details$/ });
const tile = (name: string) => screen.getByRole('button', { name: new RegExp(`^${name}`) });

it('shows the fallback items with the failure toast when both loads fail', async () => {
  const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({ api_request: () => fail('HTTP 500 boom') });
  render(<InventoryScreen />);
  expect(await screen.findByText('(6 / 100)')).toBeTruthy();
  expect(toaster.error).toHaveBeenCalledWith('Failed to load inventory', {
    description: 'Please try again later',
  });
  expect(logged).toHaveBeenCalledWith('Failed to load inventory:', expect.anything());
});

const showFallbackItems = async () => {
  installFakeHost({
    api_request: apiRoutes({ 'GET /api/inventory': ok({ items: fallbackInventory() }) }),
  });
  render(<InventoryScreen />);
  await screen.findByText('(6 / 100)');
};

it('searches names and descriptions; a search that leaves nothing says so', async () => {
  await showFallbackItems();
  fireEvent.change(screen.getByPlaceholderText('Search items...'), {
    target: { value: 'POTION' },
  });
  expect(screen.getByText('Small Health Potion')).toBeTruthy();
  expect(screen.queryByText('Rune Dust')).toBeNull();
  fireEvent.click(screen.getByText('Mat.'));
  expect(screen.getByText('No Items Found')).toBeTruthy();
  expect(screen.getByText('Try adjusting your search')).toBeTruthy();
});

it('filters by type tab; an empty tab without a search says the inventory is empty', async () => {
  await showFallbackItems();
  fireEvent.click(screen.getByText('Quest'));
  expect(screen.getByText('Your inventory is empty')).toBeTruthy();
  fireEvent.click(screen.getByText('Cons.'));
  expect(screen.getByText('Small Health Potion')).toBeTruthy();
  expect(screen.queryByText('Iron Sword')).toBeNull();
});

it('falls back to the crafting materials when the inventory cannot be read', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/inventory': fail('HTTP 500 boom'),
      'GET /api/crafting/inventory': ok({
        items: [{ id: 'wood', itemId: 'wood', name: 'Wood', quantity: 1500 }],
      }),
    }),
  });
  render(<InventoryScreen />);
  expect(await screen.findByText('(1 / 100)')).toBeTruthy();
  expect(screen.getByText('Wood')).toBeTruthy();
  expect(toaster.error).not.toHaveBeenCalled();
});

it('equips and unequips: Discard is off while equipped, the details follow the answer', async () => {
  let equipped = true;
  const items = (): InventoryItem[] => [{ ...fallbackItem(0), equipped }];
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/inventory': () => ok({ items: items() }),
      'POST /api/inventory/equip/1': () => {
        equipped = !equipped;
        return ok({
          message: equipped ? 'Equipped Iron Sword' : 'Unequipped Iron Sword',
          equipped,
        });
      },
    }),
  });
  render(<InventoryScreen />);
  fireEvent.click(await screen.findByRole('button', { name: /^EQ/ }));
  const panel = within(details() as HTMLElement);
  expect(panel.getByText('EQUIPPED')).toBeTruthy();
  expect((panel.getByRole('button', { name: 'Discard' }) as HTMLButtonElement).disabled).toBe(true);

  fireEvent.click(panel.getByRole('button', { name: 'Unequip' }));
  await flush();
  expect(toaster.success).toHaveBeenCalledWith('Unequipped Iron Sword', {
    description: 'Item has been unequipped',
  });
  const after = within(details() as HTMLElement);
  expect((after.getByRole('button', { name: 'Discard' }) as HTMLButtonElement).disabled).toBe(
    false,
  );
  fireEvent.click(after.getByRole('button', { name: 'Equip' }));
  await flush();
  expect(toaster.success).toHaveBeenLastCalledWith('Equipped Iron Sword', {
    description: 'Item is now equipped',
  });
});

it('uses consumables: effect texts in the toast, the last unit closes the details and one of five does not', async () => {
  const potion = (id: string, quantity: number): InventoryItem => ({
    ...fallbackItem(2),
    id,
    name: `Potion ${id}`,
    quantity,
  });
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/inventory': ok({ items: [potion('five', 5), potion('one', 1)] }),
      'GET /api/kingdom': ok({ kingdom: null }),
      'POST /api/inventory/use/five': ok({
        effects: [
          { type: 'buff', amount: 5, stat: 'atk', duration: 3 },
          { type: 'heal', amount: 50 },
        ],
      }),
      'POST /api/inventory/use/one': ok({}),
    }),
  });
  render(<InventoryScreen />);
  fireEvent.click(await screen.findByRole('button', { name: /^x5/ }));
  fireEvent.click(within(details() as HTMLElement).getByRole('button', { name: 'Use' }));
  await flush();
  expect(toaster.success).toHaveBeenCalledWith('Item used successfully', {
    description: '+5 ATK for 3 turns, Restored 50 HP',
  });
  expect(details()).not.toBeNull();

  fireEvent.click(tile('Potion one'));
  fireEvent.click(within(details() as HTMLElement).getByRole('button', { name: 'Use' }));
  await flush();
  expect(toaster.success).toHaveBeenLastCalledWith('Item used successfully', {
    description: 'The item has been consumed',
  });
  expect(details()).toBeNull();
});

it('discards: "2 remaining" keeps the details, an answer without remaining closes them; a refusal shows its text', async () => {
  let answer: unknown = ok({ message: 'Discarded Rune Dust', remaining: 2 });
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/inventory': ok({ items: [fallbackItem(5)] }),
      'POST /api/inventory/discard/6': () => answer,
    }),
  });
  render(<InventoryScreen />);
  fireEvent.click(await screen.findByRole('button', { name: /^x3/ }));
  fireEvent.click(within(details() as HTMLElement).getByRole('button', { name: 'Discard' }));
  await flush();
  expect(toaster.success).toHaveBeenCalledWith('Discarded Rune Dust', {
    description: '2 remaining',
  });
  expect(details()).not.toBeNull();

  const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  answer = fail('HTTP 400 Bad Request: {"error":"Unequip the item before discarding it"}');
  const loads = () => host.apiCalls().filter((c) => c[1] === '/api/inventory').length;
  const before = loads();
  fireEvent.click(within(details() as HTMLElement).getByRole('button', { name: 'Discard' }));
  await flush();
  expect(toaster.error).toHaveBeenCalledWith('Failed to discard item', {
    description: 'Unequip the item before discarding it',
  });
  expect(logged).toHaveBeenCalledWith('Failed to discard item:', expect.anything());
  expect(loads()).toBe(before);

  answer = ok({ message: 'Discarded Rune Dust' });
  fireEvent.click(within(details() as HTMLElement).getByRole('button', { name: 'Discard' }));
  await flush();
  expect(toaster.success).toHaveBeenLastCalledWith('Discarded Rune Dust', {
    description: 'Item removed from inventory',
  });
  expect(details()).toBeNull();
});
