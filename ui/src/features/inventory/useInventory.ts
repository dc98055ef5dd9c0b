import { useCallback, useEffect, useRef, useState } from 'react';
import { failureReason } from '../../state/failure';
import { error as errorToast, success } from '../../shared/toaster';
import { fetchCraftingMaterials, type CraftingMaterial } from '../../state/crafting';
import { discardItem, equipItem, fetchInventory, consumeItem } from '../../state/inventory';
import { loadResources } from '../../state/kingdom';
import { fallbackInventory, usedItemDescription, type InventoryItem } from './inventoryModel';

export type ItemAction = 'equip' | 'use' | 'discard';
export interface RunningAction {
  action: ItemAction;
  id: string;
}

/** Materials at hand shown as items, when the inventory itself cannot be read. */
const materialItems = (materials: CraftingMaterial[]): InventoryItem[] =>
  materials.map((m) => ({ ...m, type: 'material', rarity: 'common' }));

/** The inventory page's items, selection and actions. */
export function useInventory() {
  const [items, setItems] = useState<InventoryItem[]>([]);
  const [loading, setLoading] = useState(true);
  const [selected, setSelected] = useState<InventoryItem | null>(null);
  const [running, setRunning] = useState<RunningAction | null>(null);
  const alive = useRef(true);
  // True while the sample items stand in for a server that could not be reached.
  const [offline, setOffline] = useState(false);

  const load = useCallback(async () => {
    setLoading(true);
    let found: InventoryItem[];
    try {
      found = await fetchInventory({ fresh: true });
    } catch {
      try {
        found = materialItems(await fetchCraftingMaterials({ fresh: true }));
      } catch (e) {
        if (!alive.current) return;
        console.error('Failed to load inventory:', e);
        errorToast('Failed to load inventory', { description: 'Please try again later' });
        setItems(fallbackInventory());
        setOffline(true);
        setLoading(false);
        return;
      }
    }
    if (!alive.current) return;
    setItems(found);
    setOffline(false);
    setLoading(false);
  }, []);

  useEffect(() => {
    alive.current = true;
    // Loaded once the page is drawn; its answer arrives after this effect anyway.
    void Promise.resolve().then(load);
    return () => {
      alive.current = false;
    };
  }, [load]);

  /** Runs one action under the single running mark; a later action takes the mark over. */
  const run = async (mark: RunningAction, body: () => Promise<void>) => {
    setRunning(mark);
    try {
      await body();
    } finally {
      if (alive.current) setRunning((now) => (now === mark ? null : now));
    }
  };

  const equip = (item: InventoryItem) =>
    run({ action: 'equip', id: item.id }, async () => {
      try {
        const { message, equipped } = await equipItem(item.id);
        success(message, {
          description: equipped ? 'Item is now equipped' : 'Item has been unequipped',
        });
        setItems((list) => list.map((i) => (i.id === item.id ? { ...i, equipped } : i)));
        setSelected((s) => (s && s.id === item.id ? { ...s, equipped } : s));
        void load();
      } catch (e) {
        console.error('Failed to equip item:', e);
        errorToast('Failed to equip item', { description: failureReason(e, 'Please try again') });
      }
    });

  const consume = (item: InventoryItem) =>
    run({ action: 'use', id: item.id }, async () => {
      try {
        const effects = await consumeItem(item.id);
        success('Item used successfully', { description: usedItemDescription(effects) });
        // Some items add to the kingdom's stores, which the top bar shows.
        loadResources().catch((e: unknown) => console.error('Failed to fetch resources:', e));
        void load();
        if (item.quantity <= 1) setSelected((s) => (s && s.id === item.id ? null : s));
      } catch (e) {
        console.error('Failed to use item:', e);
        errorToast('Failed to use item', { description: failureReason(e, 'Please try again') });
      }
    });

  const discard = (item: InventoryItem) =>
    run({ action: 'discard', id: item.id }, async () => {
      try {
        const { message, remaining } = await discardItem(item.id);
        success(message, {
          description:
            remaining === undefined ? 'Item removed from inventory' : `${remaining} remaining`,
        });
        void load();
        if (remaining === undefined || remaining <= 0) {
          setSelected((s) => (s && s.id === item.id ? null : s));
        }
      } catch (e) {
        console.error('Failed to discard item:', e);
        errorToast('Failed to discard item', { description: failureReason(e, 'Please try again') });
      }
    });

  /** Selecting keeps a copy of the item as it is now. */
  const select = (item: InventoryItem | null) => setSelected(item ? { ...item } : null);

  return { items, loading, offline, selected, running, select, equip, consume, discard };
}

export type InventoryState = ReturnType<typeof useInventory>;
