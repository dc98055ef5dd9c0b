// The profile record, built from the account ("/api/auth/me") and the stats
// ("/api/exp/stats"); every member the answers lack takes its default.

import type { Account } from '../../state/account';
import type { ExpStats } from '../../state/experience';

export interface ProfileCounters {
  questsCompleted: number;
  battlesWon: number;
  battlesLost: number;
  enemiesDefeated: number;
  resourcesGathered: number;
  playTime: number;
}

export interface ProfileRecord {
  level: number;
  totalExp: number;
  nextLevelExp: number;
  /** Progress through the current level, in percent. */
  expProgress: number;
  joinDate: Date | null;
  counters: ProfileCounters;
}

export const NO_COUNTERS: Readonly<ProfileCounters> = Object.freeze({
  questsCompleted: 0,
  battlesWon: 0,
  battlesLost: 0,
  enemiesDefeated: 0,
  resourcesGathered: 0,
  playTime: 0,
});

function dateOf(value: string | number | undefined, now: Date): Date | null {
  if (value === undefined || value === '') return now;
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** `stats` is null when its call failed; the defaults then stand. */
export function profileRecord(
  account: Pick<Account, 'level' | 'total_exp' | 'created_at'>,
  stats: ExpStats | null,
  now = new Date(),
): ProfileRecord {
  const career = stats?.totalStats;
  return {
    level: account.level ?? 1,
    totalExp: account.total_exp ?? 0,
    nextLevelExp: stats?.nextLevelExp ?? 1000,
    expProgress: stats?.expProgress ?? 0,
    joinDate: dateOf(account.created_at, now),
    counters: {
      ...NO_COUNTERS,
      questsCompleted: career?.questsCompleted ?? 0,
      battlesWon: career?.battlesWon ?? 0,
      battlesLost: career?.battlesLost ?? 0,
      resourcesGathered: career?.resourcesGathered ?? 0,
    },
  };
}

/** "{total} / {total + next} Hero XP": the total grouped by the locale, the sum plain; "0 / 0 Hero XP" without a record. */
export function experienceLine(record: ProfileRecord | null): string {
  if (!record) return '0 / 0 Hero XP';
  return `${record.totalExp.toLocaleString()} / ${record.totalExp + record.nextLevelExp} Hero XP`;
}

/** The join date in the platform's short date form, "Unknown" without one. */
export function joinDateText(record: ProfileRecord | null): string {
  return record?.joinDate ? record.joinDate.toLocaleDateString() : 'Unknown';
}

export const ARCHETYPES = ['vanguard', 'stormblade', 'runebound', 'exile'] as const;
export type ArchetypeId = (typeof ARCHETYPES)[number];

export const isArchetype = (id: string | undefined): id is ArchetypeId =>
  (ARCHETYPES as readonly (string | undefined)[]).includes(id);

/** The archetype badge's text: a known id with an initial capital, else "Unknown". */
export function archetypeText(id: string | undefined): string {
  return isArchetype(id) ? id.charAt(0).toUpperCase() + id.slice(1) : 'Unknown';
}
