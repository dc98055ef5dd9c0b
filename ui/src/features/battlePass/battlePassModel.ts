import type { BattlePassChallenge, BattlePassTier, Track } from '../../state/battlePassStore';

const unit = (count: number, word: string) => `${count} ${word}${count > 1 ? 's' : ''}`;

/** Time left of the season, e.g. "14 days, 0 hour", "1 hour, 5 mins", "0 minute". */
export function formatTimeLeft(seconds: number): string {
  const total = Number.isFinite(seconds) && seconds > 0 ? seconds : 0;
  const days = Math.trunc(total / 86400);
  const hours = Math.trunc((total % 86400) / 3600);
  const minutes = Math.trunc((total % 3600) / 60);
  if (days > 0) return `${unit(days, 'day')}, ${unit(hours, 'hour')}`;
  if (hours > 0) return `${unit(hours, 'hour')}, ${unit(minutes, 'min')}`;
  return unit(minutes, 'minute');
}

export interface Reward {
  name: string;
  amount: number;
  icon: string;
}

/** A tier as the page reads it from the server's record. */
export interface TierView {
  tier: number;
  xpRequired: number;
  freeReward: Reward | null;
  premiumReward: Reward | null;
  freeClaimed: boolean;
  premiumClaimed: boolean;
  locked: boolean;
}

const asNumber = (v: unknown) => (typeof v === 'number' && Number.isFinite(v) ? v : 0);
const asText = (v: unknown) => (typeof v === 'string' ? v : '');

function readReward(value: unknown): Reward | null {
  if (typeof value !== 'object' || value === null) return null;
  const r = value as Record<string, unknown>;
  return { name: asText(r.name), amount: asNumber(r.amount), icon: asText(r.icon) };
}

export function readTier(t: BattlePassTier): TierView {
  return {
    tier: asNumber(t.tier),
    xpRequired: asNumber(t.xpRequired),
    freeReward: readReward(t.freeReward),
    premiumReward: readReward(t.premiumReward),
    freeClaimed: t.freeClaimed === true,
    premiumClaimed: t.premiumClaimed === true,
    locked: t.locked === true,
  };
}

export interface ChallengeView {
  id: string;
  name: string;
  description: string;
  xpReward: number;
  current: number;
  target: number;
  completed: boolean;
}

export function readChallenge(c: BattlePassChallenge, index: number): ChallengeView {
  return {
    id: asText(c.id) || String(index),
    name: asText(c.name),
    description: asText(c.description),
    xpReward: asNumber(c.xpReward),
    current: asNumber(c.current),
    target: asNumber(c.target),
    completed: c.completed === true,
  };
}

/** A challenge's bar: current of target in percent, at most 100. */
export function challengePercent(current: number, target: number): number {
  if (!(target > 0)) return current > 0 ? 100 : 0;
  return Math.min(100, (current / target) * 100);
}

export type CellButton = 'claim' | 'premiumLocked' | null;
export type CellFrame = 'claimed' | 'pulseFree' | 'pulsePremium' | 'premiumTint' | 'plain';

export interface CellState {
  reward: Reward | null;
  claimed: boolean;
  locked: boolean;
  claimable: boolean;
  button: CellButton;
  frame: CellFrame;
}

/** What one track's cell of one tier shows. */
export function rewardCellState(
  tier: TierView,
  track: Track,
  currentTier: number,
  isPremium: boolean,
): CellState {
  const free = track === 'free';
  const reward = free ? tier.freeReward : tier.premiumReward;
  const claimed = free ? tier.freeClaimed : tier.premiumClaimed;
  const locked = tier.locked;
  const claimable = !claimed && !locked && tier.tier <= currentTier;
  let button: CellButton = null;
  if (claimable && reward) button = free || isPremium ? 'claim' : 'premiumLocked';
  let frame: CellFrame = 'plain';
  if (claimed) frame = 'claimed';
  else if (claimable && free) frame = 'pulseFree';
  else if (claimable && isPremium) frame = 'pulsePremium';
  else if (!free && !locked) frame = 'premiumTint';
  return { reward, claimed, locked, claimable, button, frame };
}
