// What a resource card shows, worked out from its inputs.

import { formatCompact } from '../../shared/formatCompact';

/** Filled share of storage in whole percent: 0 without a limit, never above 100. */
export function storageFill(amount: number, limit: number): number {
  if (!limit) return 0;
  return Math.min(100, Math.round((amount / limit) * 100));
}

export const nearlyFull = (fill: number): boolean => fill >= 90;

/** "+1.2K/h" for a gain, "-5/h" for a loss, null when nothing is produced. */
export function rateText(production: number): string | null {
  if (!production) return null;
  return production > 0 ? `+${formatCompact(production)}/h` : `${formatCompact(production)}/h`;
}

/** A storage limit from the store: 50000 when absent or 0. */
export const storageLimit = (limit: number | undefined): number => limit || 50000;
