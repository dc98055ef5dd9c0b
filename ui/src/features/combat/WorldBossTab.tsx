import { Crown, Loader2, Skull, Trophy } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import { ProgressBar } from '../../shared/ProgressBar';
import { card, primaryButton, Spinner } from './parts';
import type { CombatArena } from './useCombatArena';

/** The shared bosses and the button that sends the army against one. */
export function WorldBossTab({ arena }: { arena: CombatArena }) {
  if (arena.loadingBosses) return <Spinner />;
  if (arena.bosses.length === 0) {
    return (
      <div className={`${card} py-10 text-center`}>
        <Crown aria-hidden className="text-primary mx-auto mb-3 size-10" />
        <p className="text-muted-foreground">No world bosses available at the moment</p>
      </div>
    );
  }
  return (
    <ul className="grid gap-6 xl:grid-cols-2">
      {arena.bosses.map((boss) => (
        <li key={boss.id} className={card} data-testid="world-boss">
          <div className="flex items-center gap-3">
            <span className="bg-destructive/20 rounded-full p-2">
              <Skull aria-hidden className="text-destructive size-6" />
            </span>
            <div>
              <h2 className="text-xl font-bold">{boss.name}</h2>
              <p className="text-muted-foreground text-sm">Level {boss.level ?? '??'} World Boss</p>
            </div>
          </div>
          <div className="mt-4 flex justify-between text-sm">
            <span>Boss Health</span>
            <span className="tabular-nums">
              {formatCompact(boss.hp)} / {formatCompact(boss.maxHp)}
            </span>
          </div>
          <ProgressBar
            value={boss.hp}
            name={`${boss.name} health`}
            max={boss.maxHp}
            variant="custom"
            customColor="bg-gradient-to-r from-red-600 to-orange-500"
            size="lg"
            showValue={false}
          />
          <div className="mt-4 grid grid-cols-3 gap-2 text-center text-sm">
            {(
              [
                ['Attack', formatCompact(boss.attack)],
                ['Defense', formatCompact(boss.defense)],
                ['Hunters', boss.participants],
              ] as const
            ).map(([label, value]) => (
              <div key={label} className="bg-secondary/60 rounded-md py-2">
                <div className="text-muted-foreground text-xs">{label}</div>
                <div className="font-semibold">{value}</div>
              </div>
            ))}
          </div>
          <p className="mt-4 flex items-center gap-2 text-sm">
            <Trophy aria-hidden className="text-primary size-4" />
            Reward Pool: {formatCompact(boss.rewardPool)} Kelvaro Coins
          </p>
          <button
            type="button"
            disabled={arena.acting || boss.hp <= 0}
            onClick={() => void arena.attackBoss(boss.id)}
            className={`${primaryButton} mt-4 w-full`}
          >
            {arena.acting && <Loader2 aria-hidden className="size-4 animate-spin" />}
            Attack Boss
          </button>
          <p className="text-muted-foreground mt-2 text-center text-xs">
            Deal damage to earn a share of the reward pool based on your contribution
          </p>
        </li>
      ))}
    </ul>
  );
}
