import { Loader2 } from 'lucide-react';
import { bonusText, FORMATIONS } from './combatModel';
import { card, primaryButton, Spinner } from './parts';
import type { CombatArena } from './useCombatArena';
import { UnitSign } from './UnitSign';

const framed = (on: boolean) => (on ? 'border-accent ring-accent ring-1' : 'border-border');

/** Choosing a formation and idle units, and sending them into battle. */
export function DeployTab({ arena }: { arena: CombatArena }) {
  const idle = arena.units.filter((u) => u.status === 'idle');
  return (
    <div className="space-y-6">
      <section className={card}>
        <h2 className="mb-4 text-lg font-semibold">Select Formation</h2>
        <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-4">
          {FORMATIONS.map((f) => (
            <button
              key={f.id}
              type="button"
              aria-pressed={arena.formation === f.id}
              onClick={() => arena.setFormation(f.id)}
              className={`bg-secondary/40 rounded-lg border p-3 text-left ${framed(arena.formation === f.id)}`}
            >
              <div className="font-semibold">{f.name}</div>
              <div className="text-muted-foreground text-sm">{f.description}</div>
              <div className="text-primary mt-1 text-xs font-semibold">{bonusText(f)}</div>
            </button>
          ))}
        </div>
      </section>
      <section className={card}>
        <div className="mb-4 flex items-baseline justify-between">
          <h2 className="text-lg font-semibold">Select Units to Deploy</h2>
          <span className="text-muted-foreground text-sm">
            {arena.chosen.length} units selected
          </span>
        </div>
        {arena.loadingUnits ? (
          <Spinner />
        ) : idle.length === 0 ? (
          <p className="text-muted-foreground py-6 text-center">
            No idle units available for deployment
          </p>
        ) : (
          <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
            {idle.map((u) => {
              const on = arena.chosen.includes(u.id);
              return (
                <button
                  key={u.id}
                  type="button"
                  aria-pressed={on}
                  onClick={() => arena.toggleUnit(u.id)}
                  className={`bg-secondary/40 flex items-center gap-2 rounded-lg border p-3 text-left ${framed(on)}`}
                >
                  <UnitSign type={u.type} />
                  <span className="flex-1 truncate font-semibold">{u.name}</span>
                  <span className="text-muted-foreground text-sm">Qty: {u.count}</span>
                </button>
              );
            })}
          </div>
        )}
        <button
          type="button"
          onClick={() => void arena.deploy()}
          disabled={arena.deploying || arena.chosen.length === 0}
          className={`${primaryButton} mt-4`}
        >
          {arena.deploying && <Loader2 aria-hidden className="size-4 animate-spin" />}
          Deploy Units
        </button>
      </section>
    </div>
  );
}
