// The reader of the server's rankings, GET "/api/leaderboard?category=..." (the
// leaderboard page). Overlapping asks for one category share one request.

import { apiClient } from '../host/apiClient';
import { ExtraEndpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

export type RankCategory = 'power' | 'level' | 'victories' | 'quests' | 'resources';

/** One ranked player. */
export interface LeaderboardEntry {
  rank: number;
  userId: string;
  username: string;
  level: number;
  totalExp: number;
  archetype?: string;
  vipLevel: number;
  battlesWon: number;
  questsCompleted: number;
  resourcesGathered?: number;
  power?: number;
}

export interface Ranking {
  entries: LeaderboardEntry[];
  /** The asking player's own place; null when the server gave none. */
  own: LeaderboardEntry | null;
}

const fields = (value: unknown): Record<string, unknown> | null =>
  typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const optionalCount = (value: unknown) =>
  typeof value === 'number' && Number.isFinite(value) ? value : undefined;

/** An entry of the answer; null when it lacks a rank or a name. */
export function readEntry(value: unknown): LeaderboardEntry | null {
  const e = fields(value);
  if (!e || typeof e.rank !== 'number' || typeof e.username !== 'string') return null;
  return {
    rank: e.rank,
    userId: String(e.userId ?? ''),
    username: e.username,
    level: count(e.level) || 1,
    totalExp: count(e.totalExp),
    archetype: typeof e.archetype === 'string' ? e.archetype : undefined,
    vipLevel: count(e.vipLevel),
    battlesWon: count(e.battlesWon),
    questsCompleted: count(e.questsCompleted),
    resourcesGathered: optionalCount(e.resourcesGathered),
    power: optionalCount(e.power),
  };
}

/** The ranking in an answer; throws when the answer is not a ranking at all. */
export function readRanking(answer: unknown): Ranking {
  const a = fields(answer);
  if (!a || !Array.isArray(a.entries)) throw new Error('The leaderboard answer holds no ranking');
  return {
    entries: a.entries.map(readEntry).filter((e): e is LeaderboardEntry => e !== null),
    own: readEntry(a.own),
  };
}

const sharers = new Map<RankCategory, () => Promise<Ranking>>();

/** The server's ranking of one category; throws when the call fails. */
export function fetchRanking(category: RankCategory): Promise<Ranking> {
  let ask = sharers.get(category);
  if (!ask) {
    ask = sharedInFlight(
      () => apiClient.get<unknown>(ExtraEndpoints.leaderboard.ranking(category)).then(readRanking),
      () => apiClient.token,
    );
    sharers.set(category, ask);
  }
  return ask();
}
