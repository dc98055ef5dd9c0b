import { useEffect } from 'react';
import type { Building } from '../../state/kingdomStore';
import { anyUpgrading } from './kingdomModel';
import { refreshKingdom } from './refreshKingdom';
import { everyWhileVisible } from '../../shared/visibleInterval';

export const UPGRADE_POLL_MS = 5_000;

/**
 * While any building upgrades, reloads the kingdom every 5 s. Each change of the
 * list (every reload brings a new one) cancels the timer and, when something
 * still upgrades, starts a fresh one; leaving the page cancels it too. While
 * the window is hidden it rests, and reloads at once on showing again if due.
 */
export function useUpgradePoll(buildings: readonly Building[]): void {
  const upgrading = anyUpgrading(buildings);
  useEffect(() => {
    if (!upgrading) return;
    return everyWhileVisible(() => void refreshKingdom(), UPGRADE_POLL_MS);
  }, [buildings, upgrading]);
}
