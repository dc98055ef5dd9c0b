import { Heart, Loader2, Minus, Plus } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import { OfflineBanner } from '../../shared/OfflineBanner';
import { ProgressBar } from '../../shared/ProgressBar';
import { capitalised, MAX_QUANTITY, MIN_QUANTITY, readQuantity, UNIT_TYPES } from './combatModel';
import type { CombatArena } from './useCombatArena';
import { UnitSign } from './UnitSign';
import { card, primaryButton, Spinner } from './parts';

const STATUS_BADGES: Record<string, string> = {
  idle: 'bg-success/20 text-green-300',
  deployed: 'bg-info/20 text-info',
  injured: 'bg-destructive/20 text-destructive',
};

/** Training new units and the list of the army. */
export function ArmyTab({ arena }: { arena: CombatArena }) {
  const { quantity, setQuantity, cost } = arena;
  return (
    <div className="space-y-6">
      <section className={card}>
        <h2 className="mb-4 text-lg font-semibold">Train New Units</h2>
        <div className="grid gap-4 md:grid-cols-3">
          <label className="space-y-1 text-sm">
            <span className="text-muted-foreground">Unit Type</span>
            <select
              value={arena.trainType}
              onChange={(e) => arena.setTrainType(e.target.value)}
              className="bg-secondary border-border w-full rounded-md border px-3 py-2"
            >
              {UNIT_TYPES.map((t) => (
                <option key={t.key} value={t.key}>
                  {t.label}
                </option>
              ))}
            </select>
          </label>
          <div className="space-y-1 text-sm">
            <span id="quantity-label" className="text-muted-foreground">
              Quantity
            </span>
            <div className="flex items-center gap-2">
              <button
                type="button"
                aria-label="Fewer"
                onClick={() => setQuantity(Math.max(MIN_QUANTITY, quantity - 1))}
                className="bg-secondary rounded-md p-2"
              >
                <Minus aria-hidden className="size-4" />
              </button>
              <input
                type="number"
                aria-labelledby="quantity-label"
                min={MIN_QUANTITY}
                max={MAX_QUANTITY}
                value={quantity}
                onChange={(e) => setQuantity(readQuantity(e.target.value))}
                className="bg-secondary border-border w-20 rounded-md border px-3 py-2 text-center"
              />
              <button
                type="button"
                aria-label="More"
                onClick={() => setQuantity(Math.min(MAX_QUANTITY, quantity + 1))}
                className="bg-secondary rounded-md p-2"
              >
                <Plus aria-hidden className="size-4" />
              </button>
            </div>
          </div>
          <div className="space-y-1 text-sm" data-testid="training-cost">
            <span className="text-muted-foreground">Cost</span>
            <div>
              Kelvaro Coins:{' '}
              <span className="text-primary font-semibold">{formatCompact(cost.gold)}</span>
            </div>
            <div>
              Food: <span className="font-semibold">{formatCompact(cost.food)}</span>
            </div>
          </div>
        </div>
        <button
          type="button"
          onClick={() => void arena.train()}
          disabled={arena.training}
          className={`${primaryButton} mt-4`}
        >
          {arena.training && <Loader2 aria-hidden className="size-4 animate-spin" />}
          Train Units
        </button>
      </section>

      <section>
        <h2 className="mb-3 text-lg font-semibold">Your Army</h2>
        {arena.loadingUnits ? (
          <Spinner text="Loading units..." />
        ) : arena.unitsUnknown ? (
          <OfflineBanner>
            The server could not be reached: your army is not shown. Use Refresh to try again.
          </OfflineBanner>
        ) : arena.units.length === 0 ? (
          <p className="text-muted-foreground py-8 text-center">
            No units yet. Train some units above!
          </p>
        ) : (
          <ul className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
            {arena.units.map((u) => (
              <li key={u.id} className={card} data-testid="army-unit">
                <div className="flex items-center gap-2">
                  <UnitSign type={u.type} />
                  <span className="flex-1 truncate font-semibold">{u.name}</span>
                  <span className="text-muted-foreground text-xs">Lvl {u.level}</span>
                </div>
                <div className="text-muted-foreground mt-1 text-sm">Count: {u.count}</div>
                <div className="mt-3 flex items-center justify-between text-sm">
                  <span className="flex items-center gap-1">
                    <Heart aria-hidden className="size-4 text-red-400" /> HP
                  </span>
                  <span>
                    {u.hp}/{u.maxHp}
                  </span>
                </div>
                <ProgressBar
                  value={u.hp}
                  name={`${u.name} health`}
                  max={u.maxHp}
                  variant="health"
                  size="sm"
                  showValue={false}
                />
                <div className="mt-3 grid grid-cols-3 gap-2 text-center text-xs">
                  {(
                    [
                      ['ATK', u.attack],
                      ['DEF', u.defense],
                      ['SPD', u.speed],
                    ] as const
                  ).map(([label, value]) => (
                    <div key={label} className="bg-secondary/60 rounded-md py-1.5">
                      <div className="text-muted-foreground">{label}</div>
                      <div className="font-semibold">{value}</div>
                    </div>
                  ))}
                </div>
                <span
                  className={`mt-3 inline-block rounded-full px-2.5 py-0.5 text-xs ${
                    STATUS_BADGES[u.status] ?? 'bg-secondary'
                  }`}
                >
                  {capitalised(u.status ?? '')}
                </span>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
