import { AlertCircle, Loader2 } from 'lucide-react';
import { useEffect, useState } from 'react';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { useBattlePassStore, type Track } from '../../state/battlePassStore';
import { loadResources } from '../../state/kingdom';
import { BattlePassHeader } from './BattlePassHeader';
import { readChallenge, readTier } from './battlePassModel';
import { ChallengeCard } from './ChallengeCard';
import { PremiumCard } from './PremiumCard';
import { TierCard } from './TierCard';
import './battlePass.css';

type UpgradeButton = 'header' | 'card';

// Claimed rewards and the upgrade's price change the treasury: the top bar shows it now.
function refreshResources() {
  loadResources().catch((error: unknown) => console.error('Failed to fetch resources:', error));
}

/** The page at "/battle-pass": the season's tiers, their rewards, challenges and premium. */
export function BattlePassScreen() {
  const pass = useBattlePassStore();
  const [claiming, setClaiming] = useState<{ tier: number; track: Track } | null>(null);
  const [upgrading, setUpgrading] = useState<UpgradeButton | null>(null);
  const { fetchBattlePass } = pass;

  useEffect(() => {
    void fetchBattlePass();
  }, [fetchBattlePass]);

  const claim = async (tier: number, track: Track) => {
    setClaiming({ tier, track });
    const ok = await pass.claimTier(tier, track);
    setClaiming(null);
    if (ok) refreshResources();
  };

  const upgrade = async (button: UpgradeButton) => {
    setUpgrading(button);
    const ok = await pass.upgradeToPremium();
    setUpgrading(null);
    if (ok) refreshResources();
  };

  const tiers = (Array.isArray(pass.tiers) ? pass.tiers : []).map(readTier);
  const challenges = (Array.isArray(pass.challenges) ? pass.challenges : []).map(readChallenge);
  const upgradeDisabled = upgrading !== null || pass.isLoading;

  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="min-w-0 flex-1 space-y-6">
        {pass.error ? (
          <div
            role="alert"
            className="border-destructive/50 bg-destructive/10 flex flex-wrap items-center gap-3 rounded-lg border p-4"
          >
            <AlertCircle className="text-destructive size-5 shrink-0" aria-hidden />
            <p className="text-destructive min-w-0 flex-1 text-sm">{pass.error}</p>
            <button
              type="button"
              onClick={pass.clearError}
              className="bg-secondary hover:bg-secondary/80 rounded-md px-3 py-1.5 text-sm font-medium"
            >
              Dismiss
            </button>
            <button
              type="button"
              onClick={() => void pass.fetchBattlePass()}
              className="bg-primary text-primary-foreground hover:bg-primary/90 rounded-md px-3 py-1.5 text-sm font-medium"
            >
              Retry
            </button>
          </div>
        ) : null}

        <BattlePassHeader
          seasonNumber={pass.seasonNumber}
          isPremium={pass.isPremium}
          timeRemaining={pass.timeRemaining}
          currentTier={pass.currentTier}
          currentXp={pass.currentXp}
          xpForNextTier={pass.xpForNextTier}
          upgrading={upgrading === 'header'}
          upgradeDisabled={upgradeDisabled}
          onUpgrade={() => void upgrade('header')}
        />

        <section aria-label="Reward tiers">
          {pass.isLoading && tiers.length === 0 ? (
            <div className="flex justify-center py-12">
              <Loader2
                className="text-primary size-8 animate-spin"
                aria-label="Loading tiers"
                role="img"
              />
            </div>
          ) : tiers.length === 0 ? (
            <p className="text-muted-foreground py-8 text-center">No tiers available.</p>
          ) : (
            <>
              <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
                <h2 className="text-xl font-bold">Reward Tiers</h2>
                <div className="text-muted-foreground flex items-center gap-4 text-sm">
                  <span className="flex items-center gap-1.5">
                    <span
                      className="bg-secondary border-border size-3 rounded-sm border"
                      aria-hidden
                    />
                    Free
                  </span>
                  <span className="flex items-center gap-1.5">
                    <span className="size-3 rounded-sm bg-amber-400" aria-hidden />
                    Premium
                  </span>
                </div>
              </div>
              <ol className="grid gap-3 sm:grid-cols-2 2xl:grid-cols-3">
                {tiers.map((tier, i) => (
                  <TierCard
                    key={tier.tier}
                    tier={tier}
                    currentTier={pass.currentTier}
                    isPremium={pass.isPremium}
                    claimingTrack={claiming?.tier === tier.tier ? claiming.track : null}
                    onClaim={(track) => void claim(tier.tier, track)}
                    style={{ animationDelay: `${i * 50}ms` }}
                  />
                ))}
              </ol>
            </>
          )}
        </section>

        <div className="grid gap-6 lg:grid-cols-3">
          <section aria-labelledby="bp-challenges-heading" className="lg:col-span-2">
            <h2 id="bp-challenges-heading" className="mb-3 text-xl font-bold">
              Weekly Challenges
            </h2>
            {pass.isLoading && challenges.length === 0 ? (
              <div className="flex justify-center py-8">
                <Loader2
                  className="text-primary size-8 animate-spin"
                  aria-label="Loading challenges"
                  role="img"
                />
              </div>
            ) : challenges.length === 0 ? (
              <p className="text-muted-foreground py-6 text-center">No active challenges.</p>
            ) : (
              <ul className="space-y-3">
                {challenges.map((c, i) => (
                  <ChallengeCard key={c.id} c={c} style={{ animationDelay: `${i * 100}ms` }} />
                ))}
              </ul>
            )}
          </section>
          <PremiumCard
            isPremium={pass.isPremium}
            upgrading={upgrading === 'card'}
            disabled={upgradeDisabled}
            onUpgrade={() => void upgrade('card')}
          />
        </div>
      </div>
      <GameSidePanel />
    </div>
  );
}
