// The reader of the server's rankings, GET "/api/leaderboard?category=..." (the
// leaderboard page). Overlapping asks for one category share one request.

import { apiClient } from '../host/apiClient';
import { ExtraEndpoints } from '../host/endpoints';
import { answerOf, id, listOf, num, optional, or, record, text } from './answer';
import { sharedInFlight } from './inFlight';

export type RankCategory = 'power' | 'level' | 'victories' | 'quests' | 'resources';

const readEntry = record({
  rank: num,
  userId: or(id, ''),
  username: text,
  level: or(num, 1),
  totalExp: or(num, 0),
  archetype: optional(text),
  vipLevel: or(num, 0),
  battlesWon: or(num, 0),
  questsCompleted: or(num, 0),
  resourcesGathered: optional(num),
  power: optional(num),
});

/** One ranked player. */
export type LeaderboardEntry = ReturnType<typeof readEntry>;

export interface Ranking {
  entries: LeaderboardEntry[];
  /** The asking player's own place; null when the server gave none. */
  own: LeaderboardEntry | null;
}

/** The ranking in an answer; throws an `AnswerError` when the answer is malformed. */
export const readRanking: (answer: unknown) => Ranking = answerOf(
  'leaderboard',
  record({ entries: listOf(readEntry), own: or(readEntry, null) }),
);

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
