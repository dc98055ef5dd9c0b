import { useEffect } from 'react';
import type { Building } from '../../state/kingdomStore';
import { anyUpgrading } from './kingdomModel';
import { refreshKingdom } from './refreshKingdom';

export const UPGRADE_POLL_MS = 5_000;

/**
 * While any building upgrades, reloads the kingdom every 5 s. Each change of the
 * list (every reload brings a new one) cancels the timer and, when something
 * still upgrades, starts a fresh one; leaving the page cancels it too.
 */
export function useUpgradePoll(buildings: readonly Building[]): void {
  const upgrading = anyUpgrading(buildings);
  useEffect(() => {
    if (!upgrading) return;
    const timer = setInterval(() => void refreshKingdom(), UPGRADE_POLL_MS);
    return () => clearInterval(timer);
  }, [buildings, upgrading]);
}
