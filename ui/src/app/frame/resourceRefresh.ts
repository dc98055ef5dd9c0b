// The top bar's resource refresh: the kingdom's amounts, production, storage
// limits and totals into the resource store. With "Auto-Collect Resources" on
// it collects first, and tells the player what came in at most once a minute.

import { collectResources, gainedAny } from '../../state/resources';
import { useGameSettings } from '../../state/gameSettings';
import { loadResources } from '../../state/kingdom';
import { announceCollected } from '../../shared/collectNow';

export const RESOURCE_REFRESH_MS = 30_000;
export const AUTO_COLLECT_NOTICE_MS = 60_000;

let lastAutoNotice = Number.NEGATIVE_INFINITY;

async function autoCollect(): Promise<void> {
  try {
    const amounts = await collectResources();
    const now = Date.now();
    if (gainedAny(amounts) && now - lastAutoNotice >= AUTO_COLLECT_NOTICE_MS) {
      lastAutoNotice = now;
      announceCollected(amounts);
    }
  } catch (error) {
    console.error('Auto-collect failed:', error);
  }
}

/** Never throws; an answer without a kingdom changes nothing. */
export async function refreshResources(): Promise<void> {
  if (useGameSettings.getState().settings.autoCollect) await autoCollect();
  try {
    await loadResources();
  } catch (error) {
    console.error('Failed to fetch resources:', error);
  }
}

/** Forgets when auto-collect last spoke (tests). */
export function resetAutoCollectNotice(): void {
  lastAutoNotice = Number.NEGATIVE_INFINITY;
}
