import { Check, Crown, Loader2, Lock } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import type { Track } from '../../state/battlePassStore';
import type { CellFrame, CellState } from './battlePassModel';
import { rewardIcon } from './rewardIcons';

const FRAMES: Record<CellFrame, string> = {
  claimed: 'border-green-500/70 bg-green-500/10',
  pulseFree: 'border-border',
  pulsePremium: 'border-border bg-amber-500/5',
  premiumTint: 'border-amber-500/30 bg-amber-500/5',
  plain: 'border-border',
};

// The pulsing frames are an outline of their own, so only its opacity animates.
const PULSE: Partial<Record<CellFrame, string>> = {
  pulseFree: 'border-primary',
  pulsePremium: 'border-amber-400',
};

interface RewardCellProps {
  tier: number;
  track: Track;
  state: CellState;
  claiming: boolean;
  onClaim: () => void;
}

/** One track's reward of one tier, with its claim button or its state. */
export function RewardCell({ tier, track, state, claiming, onClaim }: RewardCellProps) {
  const { reward, claimed, locked, button, frame } = state;
  const look = reward ? rewardIcon(reward.icon, track) : null;
  const Icon = look?.icon;
  const trackName = track === 'free' ? 'Free' : 'Premium';
  const pulse = PULSE[frame];

  return (
    <div
      className={`relative flex flex-1 flex-col items-center gap-1.5 rounded-lg border p-3 text-center ${FRAMES[frame]} ${
        locked ? 'bg-background/40' : ''
      }`}
    >
      {pulse ? (
        <span
          aria-hidden
          className={`bp-frame-pulse pointer-events-none absolute inset-0 rounded-lg border-2 ${pulse}`}
        />
      ) : null}
      <p className="text-muted-foreground flex items-center gap-1 text-xs font-medium">
        {track === 'premium' ? <Crown className="size-3 text-amber-400" aria-hidden /> : null}
        <span className={track === 'premium' ? 'text-amber-300' : ''}>{trackName}</span>
      </p>
      <div className="flex size-9 items-center justify-center">
        {claimed ? (
          <Check className="size-7 text-green-400" role="img" aria-label="Claimed reward" />
        ) : locked ? (
          <Lock
            className="text-muted-foreground size-6 opacity-70"
            role="img"
            aria-label="Locked"
          />
        ) : Icon ? (
          <Icon className={`size-7 ${look.colour}`} aria-hidden />
        ) : null}
      </div>
      {reward ? (
        <>
          <p
            className={`w-full truncate text-sm font-medium ${locked ? 'text-muted-foreground' : ''}`}
          >
            {reward.name}
          </p>
          <p className="text-muted-foreground text-xs">{formatCompact(reward.amount)}</p>
        </>
      ) : !locked ? (
        <p className="text-muted-foreground text-sm">No Reward</p>
      ) : null}
      {claimed ? (
        <span className="inline-flex items-center gap-1 rounded-full bg-green-500/15 px-2 py-0.5 text-xs font-semibold text-green-400">
          <Check className="size-3" aria-hidden />
          Claimed
        </span>
      ) : null}
      {button === 'claim' ? (
        <button
          type="button"
          onClick={onClaim}
          disabled={claiming}
          aria-label={`Claim ${trackName} reward of tier ${tier}`}
          className={`inline-flex items-center gap-1 rounded-md px-3 py-1 text-xs font-semibold disabled:opacity-70 ${
            track === 'premium'
              ? 'bg-amber-400 text-slate-900 hover:bg-amber-300'
              : 'bg-primary text-primary-foreground hover:bg-primary/90'
          }`}
        >
          {claiming ? <Loader2 className="size-3 animate-spin" aria-hidden /> : null}
          Claim
        </button>
      ) : null}
      {button === 'premiumLocked' ? (
        <button
          type="button"
          disabled
          aria-label={`Locked: Premium reward of tier ${tier}`}
          className="bg-secondary text-muted-foreground inline-flex cursor-not-allowed items-center gap-1 rounded-md px-3 py-1 text-xs font-semibold"
        >
          <Lock className="size-3" aria-hidden />
          Locked
        </button>
      ) : null}
    </div>
  );
}
