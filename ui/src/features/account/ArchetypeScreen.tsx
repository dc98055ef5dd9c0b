import { ArrowRight, Check, Loader2, Package, Sparkles } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { chooseArchetype, fetchArchetypes } from '../../state/account';
import { useAuthStore } from '../../state/authStore';
import { AccountBackdrop, ErrorBox } from './AuthShell';
import { failureReason } from '../../state/failure';
import {
  archetypeTint,
  startingItemCount,
  statRows,
  type Archetype,
  type StatTone,
} from './archetypeStats';

const toneClass: Record<StatTone, string> = {
  good: 'text-green-400',
  bad: 'text-red-400',
  plain: 'text-foreground',
};

function ArchetypeCard({
  archetype,
  selected,
  onSelect,
}: {
  archetype: Archetype;
  selected: boolean;
  onSelect: () => void;
}) {
  const tint = selected ? (archetypeTint[archetype.id] ?? '') : '';
  return (
    <button
      type="button"
      aria-pressed={selected}
      onClick={onSelect}
      className={`bg-card/85 relative isolate flex flex-col rounded-xl border-2 p-4 text-left shadow-lg transition-all hover:-translate-y-0.5 ${
        selected ? 'border-primary shadow-primary/20' : 'border-border hover:border-primary/50'
      }`}
    >
      {tint && (
        <span
          aria-hidden
          className={`pointer-events-none absolute inset-0 -z-10 rounded-[10px] ${tint}`}
        />
      )}
      {selected && (
        <span className="bg-primary text-primary-foreground absolute top-3 right-3 flex size-7 items-center justify-center rounded-full">
          <Check className="size-4" strokeWidth={3} aria-label="Selected" />
        </span>
      )}
      <img
        src={archetype.icon}
        alt=""
        className="bg-secondary mb-3 aspect-square w-full rounded-lg object-cover"
      />
      <h2 className="text-lg font-bold">{archetype.name}</h2>
      <p className="text-muted-foreground mt-1 mb-3 text-sm">{archetype.description}</p>
      <dl className="space-y-1 text-sm">
        {statRows(archetype.startingStats).map((row) => (
          <div key={row.label} className="flex justify-between">
            <dt className="text-muted-foreground">{row.label}</dt>
            <dd className={`font-semibold ${toneClass[row.tone]}`}>
              {row.value}
              {row.delta && <span className="ml-1 text-xs">{row.delta}</span>}
            </dd>
          </div>
        ))}
      </dl>
      <hr className="border-border my-3" />
      <p className="text-primary text-xs font-semibold tracking-wide uppercase">Passive Ability</p>
      <p className="mt-1 text-sm">{archetype.passive.label}</p>
    </button>
  );
}

export function ArchetypeScreen() {
  const navigate = useNavigate();
  const [archetypes, setArchetypes] = useState<Archetype[]>([]);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const [submitting, setSubmitting] = useState(false);
  const [error, setError] = useState('');

  useEffect(() => {
    let current = true;
    fetchArchetypes()
      .then((list) => {
        if (current) setArchetypes(list);
      })
      .catch(() => {
        if (current) setError('Failed to load archetypes');
      })
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, []);

  const selected = archetypes.find((a) => a.id === selectedId);

  // The summary with "Confirm" opens below the grid, under the fold on most
  // windows: each choice brings it into view.
  const summaryRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (selectedId) summaryRef.current?.scrollIntoView?.({ behavior: 'smooth', block: 'nearest' });
  }, [selectedId]);

  async function confirm() {
    if (!selected || submitting) return;
    setSubmitting(true);
    setError('');
    try {
      const chosen = await chooseArchetype(selected.id);
      const { token, user, setAuth } = useAuthStore.getState();
      if (!token) throw new Error('Authentication token not found');
      if (user) {
        setAuth(token, {
          ...user,
          archetypeId: chosen?.id,
          archetypeName: chosen?.name,
        });
      }
      navigate('/game');
    } catch (failure) {
      setError(failureReason(failure, 'Failed to select archetype'));
    } finally {
      setSubmitting(false);
    }
  }

  if (loading) {
    return (
      <AccountBackdrop>
        <Loader2 className="text-primary size-12 animate-spin" aria-label="Loading" />
      </AccountBackdrop>
    );
  }

  return (
    <AccountBackdrop>
      <div className="w-full max-w-6xl">
        <div className="mb-8 text-center">
          <h1 className="from-primary to-accent bg-gradient-to-r bg-clip-text text-4xl font-extrabold text-transparent">
            Choose Your Path
          </h1>
          <p className="text-muted-foreground mx-auto mt-3 max-w-2xl">
            Your archetype defines your starting abilities, stats, and playstyle. Choose wisely -
            this decision cannot be undone.
          </p>
        </div>
        <ErrorBox message={error} />
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-4">
          {archetypes.map((a) => (
            <ArchetypeCard
              key={a.id}
              archetype={a}
              selected={a.id === selectedId}
              onSelect={() => setSelectedId(a.id)}
            />
          ))}
        </div>
        {selected && (
          <div
            ref={summaryRef}
            data-testid="archetype-summary"
            className="border-primary/40 bg-card/90 mt-6 flex flex-col items-center gap-4 rounded-xl border p-5 shadow-xl sm:flex-row"
          >
            <img
              src={selected.icon}
              alt=""
              className="bg-secondary size-20 rounded-lg object-cover"
            />
            <div className="min-w-0 flex-1">
              <h2 className="text-xl font-bold">
                {selected.emoji} {selected.name}
              </h2>
              <p className="text-muted-foreground mt-1 text-sm">{selected.description}</p>
              <div className="mt-2 flex flex-wrap gap-2 text-xs">
                <span className="bg-primary/15 text-primary flex items-center gap-1 rounded-full px-2.5 py-1">
                  <Sparkles className="size-3" aria-hidden />
                  {selected.passive.label}
                </span>
                <span className="bg-secondary flex items-center gap-1 rounded-full px-2.5 py-1">
                  <Package className="size-3" aria-hidden />+{startingItemCount(selected)} Starting
                  Items
                </span>
              </div>
            </div>
            <button
              type="button"
              onClick={() => void confirm()}
              disabled={submitting}
              className="bg-primary text-primary-foreground hover:bg-primary/90 flex items-center gap-2 rounded-lg px-6 py-3 font-semibold disabled:opacity-60"
            >
              {submitting ? (
                <Loader2 className="size-5 animate-spin" aria-label="Confirming" />
              ) : (
                <>
                  Confirm <ArrowRight className="size-4" aria-hidden />
                </>
              )}
            </button>
          </div>
        )}
      </div>
    </AccountBackdrop>
  );
}
