import { Clock, Crown, Loader2, Ticket } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import { ProgressBar } from '../../shared/ProgressBar';
import { formatTimeLeft } from './battlePassModel';

interface BattlePassHeaderProps {
  seasonNumber: number;
  isPremium: boolean;
  timeRemaining: number;
  currentTier: number;
  currentXp: number;
  xpForNextTier: number;
  upgrading: boolean;
  upgradeDisabled: boolean;
  onUpgrade: () => void;
}

/** Season, time left, the upgrade button and the player's tier with its XP bar. */
export function BattlePassHeader(p: BattlePassHeaderProps) {
  return (
    <section className="bg-card border-border space-y-4 rounded-xl border p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <div className="flex flex-wrap items-center gap-2">
            <Ticket className="text-primary size-8" aria-hidden />
            <h1 className="text-3xl font-bold">Battle Pass</h1>
            <span className="bg-secondary rounded-full px-2.5 py-0.5 text-sm font-medium">
              Season {p.seasonNumber}
            </span>
            {p.isPremium ? (
              <span className="inline-flex items-center gap-1 rounded-full bg-amber-400 px-2.5 py-0.5 text-sm font-semibold text-slate-900">
                <Crown className="size-3.5" aria-hidden />
                Premium
              </span>
            ) : null}
          </div>
          <p className="text-muted-foreground mt-1 flex items-center gap-1.5 text-sm">
            <Clock className="size-4" aria-hidden />
            Ends in {formatTimeLeft(p.timeRemaining)}
          </p>
        </div>
        {p.isPremium ? null : (
          <button
            type="button"
            onClick={p.onUpgrade}
            disabled={p.upgradeDisabled}
            className="inline-flex items-center gap-2 rounded-md bg-amber-400 px-4 py-2 text-sm font-semibold text-slate-900 hover:bg-amber-300 disabled:opacity-70"
          >
            {p.upgrading ? (
              <Loader2 className="size-4 animate-spin" aria-hidden />
            ) : (
              <Crown className="size-4" aria-hidden />
            )}
            Upgrade to Premium
          </button>
        )}
      </div>
      <div className="bg-secondary/60 flex flex-wrap items-center gap-6 rounded-lg p-4">
        <div className="text-center">
          <p className="text-muted-foreground text-xs">Current Tier</p>
          <p className="text-primary text-4xl font-bold">{p.currentTier}</p>
        </div>
        <div className="min-w-48 flex-1">
          <div className="mb-1 flex justify-between text-sm">
            <span className="text-muted-foreground">Pass XP Progress</span>
            <span className="font-medium">
              {formatCompact(p.currentXp)} / {formatCompact(p.xpForNextTier)} Pass XP
            </span>
          </div>
          <ProgressBar
            value={p.currentXp}
            max={p.xpForNextTier}
            size="lg"
            variant="xp"
            showValue={false}
            name="Pass XP Progress"
          />
        </div>
      </div>
    </section>
  );
}
