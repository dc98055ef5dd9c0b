// The inventory area: the player's items (GET "/api/inventory", the inventory
// page) and the orders that equip, use and discard an item. Overlapping reads
// share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import {
  answerOf,
  bool,
  id,
  listIn,
  listOf,
  num,
  optional,
  or,
  record,
  tableOf,
  text,
} from './answer';
import { sharedInFlight, type AskOptions } from './inFlight';

const readItem = record({
  id,
  itemId: id,
  name: text,
  description: optional(text),
  type: text,
  rarity: or(text, 'common'),
  quantity: num,
  level: optional(num),
  stats: optional(tableOf(num)),
  icon: optional(text),
  equipped: optional(bool),
  effects: optional(listOf(text)),
});

export type InventoryItem = ReturnType<typeof readItem>;

const readItems = answerOf('inventory', listIn('items', readItem));

/** The player's items; throws when the call fails or the answer is malformed. */
export const fetchInventory: (options?: AskOptions) => Promise<InventoryItem[]> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.inventory.get).then(readItems),
  () => apiClient.token,
);

const readEquipped = answerOf(
  'equip',
  record({ message: or(text, ''), equipped: or(bool, false) }),
);

/** Equips an unequipped item, or takes an equipped one off. */
export async function equipItem(itemId: string): Promise<{ message: string; equipped: boolean }> {
  return readEquipped(await apiClient.post<unknown>(Endpoints.inventory.equip(itemId), {}));
}

const readEffect = record({
  type: text,
  amount: optional(num),
  stat: optional(text),
  duration: optional(num),
  destination: optional(text),
  element: optional(text),
});
export type UseEffect = ReturnType<typeof readEffect>;

const readUsed = answerOf('item use', listIn('effects', readEffect));

/** Uses one of a consumable item; resolves with what it did. */
export async function consumeItem(itemId: string): Promise<UseEffect[]> {
  return readUsed(await apiClient.post<unknown>(Endpoints.inventory.use(itemId), {}));
}

const readDiscarded = answerOf(
  'discard',
  record({ message: or(text, ''), remaining: optional(num) }),
);

/** Discards an item; `remaining` is how many are left when the server says. */
export async function discardItem(
  itemId: string,
): Promise<{ message: string; remaining?: number }> {
  return readDiscarded(await apiClient.post<unknown>(Endpoints.inventory.discard(itemId), {}));
}
