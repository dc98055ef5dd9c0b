// The four statistics tiles, from the experience stats and the kingdom.

import { formatCompact } from '../../shared/formatCompact';
import type { ExpStats } from '../../state/experience';

export type StatsAnswer = Pick<ExpStats, 'level' | 'exp' | 'totalStats'>;
export interface KingdomAnswer {
  kingdom?: { level?: number };
}

export interface StatTile {
  label: 'Total Power' | 'Kingdom Level' | 'Victories' | 'Level';
  value: string;
  trend: string;
}

/** The tiles; with no answers (a failed request), every tile shows its default. */
export function statTiles(stats: StatsAnswer | null, kingdom: KingdomAnswer | null): StatTile[] {
  const power = stats?.totalStats?.power ?? 0;
  const victories = stats?.totalStats?.victories ?? 0;
  return [
    {
      label: 'Total Power',
      value: formatCompact(power),
      trend: power ? `+${Math.floor(power * 0.05)}` : '+0',
    },
    { label: 'Kingdom Level', value: String(kingdom?.kingdom?.level ?? 1), trend: 'Active' },
    { label: 'Victories', value: String(victories), trend: `+${victories}` },
    {
      label: 'Level',
      value: String(stats?.level ?? 1),
      trend: `${formatCompact(stats?.exp ?? 0)} Hero XP`,
    },
  ];
}
