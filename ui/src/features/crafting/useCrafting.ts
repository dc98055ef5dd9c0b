import { useCallback, useEffect, useRef, useState } from 'react';
import { failureReason } from '../../state/failure';
import { error as errorToast, success } from '../../shared/toaster';
import {
  cancelCrafting,
  collectCrafted,
  craftRecipe,
  fetchCraftingMaterials,
  fetchCraftingQueue,
  fetchRecipes,
} from '../../state/crafting';
import { loadResources } from '../../state/kingdom';
import {
  collectOffline,
  fallbackMaterials,
  fallbackRecipes,
  orderOffline,
  sameQueue,
  type CraftingMaterial,
  type CraftingQueueEntry,
  type Recipe,
} from './craftingModel';

export const QUEUE_POLL_MS = 5000;
const OFFLINE_MARK_MS = 500;

interface CraftingData {
  recipes: Recipe[];
  queue: CraftingQueueEntry[];
  materials: CraftingMaterial[];
}

/** Crafting materials that are kingdom resources change the top bar's figures. */
function refreshResourceBar() {
  loadResources().catch((e: unknown) => console.error('Failed to fetch resources:', e));
}

/** The crafting page's data and actions, online against the server or offline on local tables. */
export function useCrafting() {
  const [data, setData] = useState<CraftingData>({ recipes: [], queue: [], materials: [] });
  const [loading, setLoading] = useState(true);
  const [offline, setOffline] = useState(false);
  const [ordering, setOrdering] = useState<string | null>(null);
  const alive = useRef(true);
  // The queue on the screen, for the poll to tell a changed answer from the same one.
  const shownQueue = useRef<CraftingQueueEntry[]>([]);
  useEffect(() => {
    shownQueue.current = data.queue;
  }, [data.queue]);

  const load = useCallback(async (fresh: boolean) => {
    try {
      const [served, queue, materials] = await Promise.all([
        fetchRecipes({ fresh }),
        fetchCraftingQueue({ fresh }),
        fetchCraftingMaterials({ fresh }),
      ]);
      if (!alive.current) return;
      if (served.length === 0) {
        console.log('API returned empty recipes, using fallback data');
      }
      setData({
        recipes: served.length === 0 ? fallbackRecipes() : served,
        queue,
        materials,
      });
      setOffline(served.length === 0);
    } catch (e) {
      if (!alive.current) return;
      console.error('Failed to load crafting data:', e);
      errorToast('Failed to load data. Using offline mode.');
      setData({ recipes: fallbackRecipes(), queue: [], materials: fallbackMaterials() });
      setOffline(true);
    } finally {
      if (alive.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    alive.current = true;
    void Promise.resolve().then(() => load(false));
    return () => {
      alive.current = false;
    };
  }, [load]);

  // Online, the server's queue figures arrive every 5 s; a failed poll keeps the queue, and
  // an answer equal to the queue shown changes nothing, so an idle page does not render.
  useEffect(() => {
    if (offline || loading) return;
    const timer = setInterval(() => {
      fetchCraftingQueue()
        .then((queue) => {
          if (!alive.current || sameQueue(shownQueue.current, queue)) return;
          setData((d) => ({ ...d, queue }));
        })
        .catch((e: unknown) => console.error('Failed to poll crafting queue:', e));
    }, QUEUE_POLL_MS);
    return () => clearInterval(timer);
  }, [offline, loading]);

  // Offline, nobody else counts the orders down.
  useEffect(() => {
    if (!offline) return;
    const timer = setInterval(() => {
      setData((d) =>
        d.queue.some((e) => e.remainingSeconds > 0)
          ? {
              ...d,
              queue: d.queue.map((e) => ({
                ...e,
                remainingSeconds: Math.max(0, e.remainingSeconds - 1),
              })),
            }
          : d,
      );
    }, 1000);
    return () => clearInterval(timer);
  }, [offline]);

  const craft = async (recipeId: string, times: number) => {
    setOrdering(recipeId);
    if (offline) {
      const recipe = data.recipes.find((r) => r.id === recipeId);
      if (recipe) {
        setData((d) => ({
          ...d,
          ...orderOffline(recipe, times, d.queue, d.materials, Date.now()),
        }));
        success(`Started crafting ${recipe.name}`);
      }
      setTimeout(() => {
        if (alive.current) setOrdering(null);
      }, OFFLINE_MARK_MS);
      return;
    }
    try {
      await craftRecipe(recipeId, times);
      success('Item added to crafting queue!');
      refreshResourceBar();
      await load(true);
    } catch (e) {
      errorToast(failureReason(e, 'Failed to craft item'));
    } finally {
      if (alive.current) setOrdering(null);
    }
  };

  const cancel = async (entryId: string) => {
    if (offline) {
      setData((d) => ({ ...d, queue: d.queue.filter((e) => e.id !== entryId) }));
      success('Crafting cancelled');
      return;
    }
    try {
      await cancelCrafting(entryId);
      success('Crafting cancelled');
      refreshResourceBar();
      await load(true);
    } catch (e) {
      errorToast(failureReason(e, 'Failed to cancel crafting'));
    }
  };

  const collect = async () => {
    if (offline) {
      setData((d) => ({ ...d, ...collectOffline(d.recipes, d.queue, d.materials) }));
      success('Items collected!');
      return;
    }
    try {
      const collected = await collectCrafted();
      if (collected > 0) {
        success(`Collected ${collected} items!`);
        await load(true);
      }
    } catch (e) {
      errorToast(failureReason(e, 'Failed to collect items'));
    }
  };

  return { ...data, loading, offline, ordering, craft, cancel, collect };
}

export type CraftingState = ReturnType<typeof useCrafting>;
