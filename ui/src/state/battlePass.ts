// The battle-pass area: the season with its tiers and challenges
// (GET "/api/economy/battle-pass"), and the orders that claim a tier's reward
// and buy the premium track. The battle-pass store calls these and keeps what
// they bring.

import { apiClient } from '../host/apiClient';
import { Endpoints, ExtraEndpoints } from '../host/endpoints';
import { answerOf, bool, id, listOf, num, optional, or, record, text } from './answer';

const readReward = record({ name: or(text, ''), amount: or(num, 0), icon: or(text, '') });

const readTier = record({
  tier: num,
  xpRequired: or(num, 0),
  freeReward: or(readReward, null),
  premiumReward: or(readReward, null),
  freeClaimed: or(bool, false),
  premiumClaimed: or(bool, false),
  locked: or(bool, false),
});

const readChallenge = record({
  id: optional(id),
  name: or(text, ''),
  description: or(text, ''),
  xpReward: or(num, 0),
  current: or(num, 0),
  target: or(num, 0),
  completed: or(bool, false),
});

// A member the server leaves out keeps what the page showed before.
const readSeason = answerOf(
  'battle pass',
  record({
    currentTier: optional(num),
    currentXp: optional(num),
    xpForNextTier: optional(num),
    isPremium: optional(bool),
    seasonNumber: optional(num),
    seasonName: optional(text),
    timeRemaining: optional(num),
    tiers: or(listOf(readTier), []),
    challenges: or(listOf(readChallenge), []),
  }),
);

export type Season = ReturnType<typeof readSeason>;
export type SeasonTier = ReturnType<typeof readTier>;
export type SeasonChallenge = ReturnType<typeof readChallenge>;

/** The season as the server sees it; throws when the call fails or the answer is malformed. */
export async function fetchSeason(): Promise<Season> {
  return readSeason(await apiClient.get<unknown>(Endpoints.economy.battlePass));
}

/** Claims one track's reward of a tier; throws when the server refuses. */
export async function claimTierReward(tier: number, track: 'free' | 'premium'): Promise<void> {
  await apiClient.post(ExtraEndpoints.battlePass.claim(tier), { track });
}

/** Buys the premium track; throws when the server refuses. */
export async function buyPremium(): Promise<void> {
  await apiClient.post(ExtraEndpoints.battlePass.upgrade, {});
}
