import { Skull } from 'lucide-react';
import { rewardName } from '../../shared/displayNames';
import { formatCompact } from '../../shared/formatCompact';
import { useGameSettings } from '../../state/gameSettings';
import { ProgressBar } from '../../shared/ProgressBar';
import type { BattleEntry, CombatAction } from './combatModel';
import { card, primaryButton, Spinner } from './parts';
import type { CombatArena } from './useCombatArena';
import { UnitSign } from './UnitSign';

const STATUS_BADGES: Record<string, string> = {
  active: 'bg-info/20 text-info',
  completed: 'bg-success/20 text-green-300',
  failed: 'bg-destructive/20 text-destructive',
};

const ACTIONS: { action: CombatAction; label: string }[] = [
  { action: 'attack', label: 'Attack' },
  { action: 'defend', label: 'Defend' },
  { action: 'special', label: 'Special' },
  { action: 'retreat', label: 'Retreat' },
];

/** The unit's kind as a label ("knight" → "Knight"), shown in place of its name. */
const kindLabel = (entry: BattleEntry) => {
  const kind = entry.type ?? 'unit';
  return kind.charAt(0).toUpperCase() + kind.slice(1);
};

function Entry({
  entry,
  sign,
  damage,
  named,
}: {
  entry: BattleEntry;
  sign: React.ReactNode;
  /** Health lost in the last exchange, shown while set. */
  damage?: number;
  /** False: the unit's kind stands in for the name the player gave it. */
  named: boolean;
}) {
  return (
    <li className="bg-secondary/40 rounded-md p-2 text-sm">
      <div className="flex items-center gap-2">
        {sign}
        <span className="flex-1 truncate">{named ? entry.name : kindLabel(entry)}</span>
        {damage !== undefined && damage > 0 && (
          <span data-testid="damage-number" className="font-bold text-red-400 tabular-nums">
            -{formatCompact(damage)}
          </span>
        )}
        <span className="tabular-nums">
          {entry.hp}/{entry.maxHp}
        </span>
      </div>
      <ProgressBar
        value={entry.hp}
        name={`${entry.name} health`}
        max={entry.maxHp}
        variant="health"
        size="sm"
        showValue={false}
      />
    </li>
  );
}

/** The player's battles, the chosen one in detail with its actions and rewards. */
export function ActiveCombatTab({ arena, onDeploy }: { arena: CombatArena; onDeploy: () => void }) {
  const showDamage = useGameSettings((s) => s.settings.showDamageNumbers);
  const showNames = useGameSettings((s) => s.settings.showPlayerNames);
  if (arena.loadingInstances) return <Spinner />;
  if (arena.instances.length === 0) {
    return (
      <div className={`${card} py-10 text-center`}>
        <p className="text-muted-foreground mb-4">No active combat instances</p>
        <button type="button" className={primaryButton} onClick={onDeploy}>
          Deploy Units
        </button>
      </div>
    );
  }
  const selected = arena.selected;
  return (
    <div className="grid gap-6 lg:grid-cols-[minmax(0,1fr)_minmax(0,1.5fr)]">
      <section>
        <h2 className="mb-3 text-lg font-semibold">Active Battles</h2>
        <ul className="space-y-3">
          {arena.instances.map((b) => (
            <li key={b.id}>
              <button
                type="button"
                aria-pressed={selected?.id === b.id}
                onClick={() => arena.select(b)}
                className={`${card} w-full text-left ${selected?.id === b.id ? 'border-accent ring-accent ring-1' : ''}`}
              >
                <div className="flex items-center justify-between gap-2">
                  <span className="truncate font-semibold">{b.name}</span>
                  <span
                    className={`rounded-full px-2.5 py-0.5 text-xs ${STATUS_BADGES[b.status] ?? 'bg-secondary'}`}
                  >
                    {b.status}
                  </span>
                </div>
                <div className="text-muted-foreground mt-1 text-sm">
                  Round {b.round} • {String(b.type ?? '').toUpperCase()}
                </div>
                <div className="text-muted-foreground mt-1 flex gap-4 text-xs">
                  <span>{b.playerUnits?.length ?? 0} units</span>
                  <span>{b.enemyUnits?.length ?? 0} enemies</span>
                </div>
              </button>
            </li>
          ))}
        </ul>
      </section>
      {selected && (
        <section className={card} data-testid="selected-battle">
          <h2 className="mb-4 text-xl font-semibold">{selected.name}</h2>
          <div className="grid gap-4 md:grid-cols-2">
            <div>
              <h3 className="mb-2 font-semibold">Your Units</h3>
              <ul className="space-y-2">
                {(selected.playerUnits ?? []).map((u) => (
                  <Entry
                    key={u.id}
                    entry={u}
                    named={showNames}
                    damage={showDamage ? arena.damage[u.id] : undefined}
                    sign={<UnitSign type={u.type} className="size-4" />}
                  />
                ))}
              </ul>
            </div>
            <div>
              <h3 className="mb-2 font-semibold">Enemies</h3>
              <ul className="space-y-2">
                {(selected.enemyUnits ?? []).map((e) => (
                  <Entry
                    key={e.id}
                    entry={e}
                    named
                    damage={showDamage ? arena.damage[e.id] : undefined}
                    sign={<Skull aria-hidden className="size-4 text-red-400" />}
                  />
                ))}
              </ul>
            </div>
          </div>
          {selected.status === 'active' && (
            <div className="mt-6">
              <h3 className="mb-2 font-semibold">Combat Actions</h3>
              <div className="grid grid-cols-2 gap-2 sm:grid-cols-4">
                {ACTIONS.map(({ action, label }) => (
                  <button
                    key={action}
                    type="button"
                    disabled={arena.acting}
                    onClick={() => void arena.act(action)}
                    className={
                      action === 'retreat'
                        ? 'bg-destructive text-destructive-foreground rounded-lg px-4 py-2 text-sm font-semibold disabled:opacity-50'
                        : primaryButton
                    }
                  >
                    {label}
                  </button>
                ))}
              </div>
            </div>
          )}
          {selected.rewards && selected.rewards.length > 0 && (
            <div className="mt-6" data-testid="battle-rewards">
              <h3 className="mb-2 font-semibold">Rewards</h3>
              <ul className="space-y-1 text-sm">
                {selected.rewards.map((r) => (
                  <li key={r.type}>
                    {rewardName(r.type)}:{' '}
                    <span className="text-primary font-semibold">{formatCompact(r.amount)}</span>
                  </li>
                ))}
              </ul>
            </div>
          )}
        </section>
      )}
    </div>
  );
}
