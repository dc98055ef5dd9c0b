import type { CSSProperties } from 'react';
import { formatCompact } from '../../shared/formatCompact';
import type { Track } from '../../state/battlePassStore';
import { rewardCellState, type TierView } from './battlePassModel';
import { RewardCell } from './RewardCell';

interface TierCardProps {
  tier: TierView;
  currentTier: number;
  isPremium: boolean;
  /** The track of this tier whose claim is running, if any. */
  claimingTrack: Track | null;
  onClaim: (track: Track) => void;
  style?: CSSProperties;
}

/** One tier of the ladder: its number, XP figure, and the free and premium rewards. */
export function TierCard({
  tier,
  currentTier,
  isPremium,
  claimingTrack,
  onClaim,
  style,
}: TierCardProps) {
  const current = tier.tier === currentTier;
  const pill = current
    ? 'bg-primary text-primary-foreground'
    : tier.tier < currentTier
      ? 'bg-green-500/20 text-green-300'
      : 'bg-secondary text-muted-foreground';
  return (
    <li
      style={style}
      aria-label={`Tier ${tier.tier}`}
      aria-current={current ? 'step' : undefined}
      className={`animate-fade-in bg-card rounded-xl border p-3 ${
        current ? 'border-primary ring-primary/40 ring-2' : 'border-border'
      }`}
    >
      <div className="mb-2 flex items-center justify-between gap-2">
        <span className={`rounded-full px-2.5 py-0.5 text-sm font-bold ${pill}`}>
          Tier {tier.tier}
        </span>
        <span className="bg-secondary text-muted-foreground rounded px-2 py-0.5 text-xs">
          {formatCompact(tier.xpRequired)} Pass XP
        </span>
      </div>
      <div className="flex gap-2">
        {(['free', 'premium'] as const).map((track) => (
          <RewardCell
            key={track}
            tier={tier.tier}
            track={track}
            state={rewardCellState(tier, track, currentTier, isPremium)}
            claiming={claimingTrack === track}
            onClaim={() => onClaim(track)}
          />
        ))}
      </div>
    </li>
  );
}
