import type { Archetype } from '../../state/account';

export type { Archetype };
export type StartingStats = Archetype['startingStats'];

export type StatTone = 'good' | 'bad' | 'plain';

export interface StatRow {
  label: string;
  value: string;
  tone: StatTone;
  /** The difference to the neutral health of 100, with its sign. */
  delta?: string;
}

const HEALTH_BASELINE = 100;
const percent = (fraction: number) => `${Math.round(fraction * 100)}%`;

/** The stat rows of an archetype card. */
export function statRows(stats: StartingStats): StatRow[] {
  const hpDiff = stats.maxHp - HEALTH_BASELINE;
  const rows: StatRow[] = [
    {
      label: 'Health',
      value: String(stats.maxHp),
      tone: hpDiff > 0 ? 'good' : hpDiff < 0 ? 'bad' : 'plain',
      ...(hpDiff !== 0 && { delta: hpDiff > 0 ? `+${hpDiff}` : String(hpDiff) }),
    },
    { label: 'Attack', value: String(stats.atk), tone: stats.atk > 20 ? 'good' : 'plain' },
    { label: 'Defense', value: String(stats.def), tone: stats.def > 10 ? 'good' : 'plain' },
    { label: 'Crit Chance', value: percent(stats.crit), tone: 'plain' },
  ];
  if (stats.dodge) rows.push({ label: 'Dodge', value: percent(stats.dodge), tone: 'good' });
  return rows;
}

/** The starting-items count of the summary; 2 when the list is absent or empty. */
export const startingItemCount = (a: Pick<Archetype, 'startingItems'>): number =>
  a.startingItems && a.startingItems.length > 0 ? a.startingItems.length : 2;

/** Highlight of a selected card by archetype id; others get the border alone. */
export const archetypeTint: Record<string, string> = {
  vanguard: 'bg-amber-500/15',
  stormblade: 'bg-blue-500/15',
  runebound: 'bg-purple-500/15',
  exile: 'bg-red-500/15',
};
