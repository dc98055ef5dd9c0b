// Collects the kingdom's resources for the player (the C shortcut, the
// dashboard's button, auto-collect) and tells them what came in: the
// dashboard's resources panel shows the amounts while it is on screen,
// elsewhere a toast does.

import { collectResources, gainedAny, useCollectNotice, type Collected } from '../state/resources';
import { formatCompact } from './formatCompact';
import { resourceKind, type ResourceKey } from './resourceKinds';
import { playSound } from './sound/soundPlayer';
import { success } from './toaster';

export const COLLECTED_TITLE = 'Resources Collected!';

/** "+1.2K Kelvaro Coins, +40 Wood": the amounts that came in. */
export function collectedText(amounts: Collected): string {
  return Object.entries(amounts)
    .filter(([, v]) => (v ?? 0) > 0)
    .map(([k, v]) => `+${formatCompact(v)} ${resourceKind(k as ResourceKey).label}`)
    .join(', ');
}

/** Shows the collected notice for `amounts` (nothing when nothing came in). */
export function announceCollected(amounts: Collected): void {
  if (!gainedAny(amounts)) return;
  const notices = useCollectNotice.getState();
  notices.announce(amounts);
  playSound('collect');
  if (notices.viewers === 0) success(COLLECTED_TITLE, { description: collectedText(amounts) });
}

/**
 * Collects and announces the result. Resolves with the amounts, or null when
 * the call failed (reported on the console; the screens keep what they had).
 */
export async function collectNow(): Promise<Collected | null> {
  try {
    const amounts = await collectResources();
    announceCollected(amounts);
    return amounts;
  } catch (error) {
    console.error('Failed to collect resources', error);
    return null;
  }
}
