// A running upgrade's progress between two reloads. The server reports the
// percent done and the seconds left when it answers; the card carries both on
// from the moment the answer arrived, so its bar moves every second instead
// of jumping at each 5 s reload.

import { useEffect, useState } from 'react';
import type { KingdomBuilding } from './kingdomModel';
import { everyWhileVisible } from '../../shared/visibleInterval';

export const PROGRESS_TICK_MS = 1000;

/**
 * The percent done `elapsedMs` after the answer: the reported percent, moved
 * on at the pace of the whole upgrade (its `upgradeTime`, or what the reported
 * percent and seconds left imply), never back and never past 100. Without the
 * seconds left there is nothing to count from, and the reported percent stays.
 */
export function liveProgress(
  building: Pick<KingdomBuilding, 'upgradeProgress' | 'upgradeRemaining' | 'upgradeTime'>,
  elapsedMs: number,
): number {
  const reported = building.upgradeProgress ?? 0;
  const remainingMs = (building.upgradeRemaining ?? NaN) * 1000;
  if (!(remainingMs >= 0) || reported >= 100) return reported;
  const totalMs =
    (building.upgradeTime ?? 0) > 0
      ? (building.upgradeTime as number) * 1000
      : remainingMs / (1 - Math.max(0, reported) / 100);
  if (!(totalMs > 0)) return reported;
  const left = Math.max(0, remainingMs - elapsedMs);
  const counted = Math.floor((100 * (totalMs - left)) / totalMs);
  return Math.min(100, Math.max(reported, counted));
}

/** The live percent of `building`, redrawn every second while it upgrades. */
export function useLiveProgress(building: KingdomBuilding): number {
  const upgrading = building.isUpgrading === true;
  const [state, setState] = useState({ building, elapsedMs: 0 });
  // Each reload brings a new building record: count again from its arrival.
  if (state.building !== building) setState({ building, elapsedMs: 0 });

  useEffect(() => {
    if (!upgrading) return;
    const arrived = Date.now();
    return everyWhileVisible(
      () => setState({ building, elapsedMs: Date.now() - arrived }),
      PROGRESS_TICK_MS,
    );
  }, [upgrading, building]);

  return upgrading ? liveProgress(building, state.elapsedMs) : (building.upgradeProgress ?? 0);
}
