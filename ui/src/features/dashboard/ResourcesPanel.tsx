import {
  Coins,
  LoaderCircle,
  Mountain,
  Package,
  TreePine,
  Wheat,
  Weight,
  Zap,
  type LucideIcon,
} from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useCollectNotice } from '../../state/resources';
import { loadResources } from '../../state/kingdom';
import { useResourceStore, type ProducedResources } from '../../state/resourceStore';
import { collectNow } from '../../shared/collectNow';
import { formatCompact } from '../../shared/formatCompact';
import { resourceKind } from '../../shared/resourceKinds';
import { ResourceCard } from './ResourceCard';
import { storageLimit } from './resourceCard';

type Produced = keyof ProducedResources;
const PRODUCED: readonly Produced[] = ['gold', 'wood', 'stone', 'food', 'iron', 'mana'];
const ICONS: Record<Produced, LucideIcon> = {
  gold: Coins,
  wood: TreePine,
  stone: Mountain,
  food: Wheat,
  iron: Weight,
  mana: Zap,
};
export const COLLECTED_NOTICE_MS = 5000;

/** Reads the kingdom into the resource store: amounts, rates, limits and totals. */
export async function loadKingdomResources(): Promise<void> {
  try {
    if (!(await loadResources())) throw new Error('answer without kingdom');
  } catch (error) {
    console.error('Failed to load kingdom resources', error);
  }
}

/** The six produced resources, the Collect button and the collected-amounts notice. */
export function ResourcesPanel() {
  const resources = useResourceStore((s) => s.resources);
  const production = useResourceStore((s) => s.production);
  const maxStorage = useResourceStore((s) => s.maxStorage);
  const totalCollected = useResourceStore((s) => s.totalCollected);
  const [collecting, setCollecting] = useState(false);
  const [collected, setCollected] = useState<Partial<Record<Produced, number>> | null>(null);
  const [lastCollected, setLastCollected] = useState<Date | null>(null);
  const hide = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const notice = useCollectNotice((s) => s.notice);
  const addViewer = useCollectNotice((s) => s.addViewer);

  useEffect(() => {
    void loadKingdomResources();
    return () => clearTimeout(hide.current);
  }, []);

  // While the panel is shown, collections (the button, the C key, auto-collect)
  // are announced here rather than by a toast.
  useEffect(() => addViewer(), [addViewer]);
  const shownSeq = useRef(notice?.seq ?? 0);
  useEffect(() => {
    if (!notice || notice.seq === shownSeq.current) return;
    shownSeq.current = notice.seq;
    setCollected(notice.amounts);
    setLastCollected(new Date(notice.at));
    clearTimeout(hide.current);
    hide.current = setTimeout(() => setCollected(null), COLLECTED_NOTICE_MS);
  }, [notice]);

  const collect = async () => {
    setCollecting(true);
    try {
      if (await collectNow()) setLastCollected(new Date());
    } finally {
      setCollecting(false);
    }
  };

  const gained = collected ? PRODUCED.filter((k) => (collected[k] ?? 0) > 0) : [];
  return (
    <section aria-labelledby="resources-heading" className="space-y-3">
      <div className="flex items-center justify-between">
        <h2 id="resources-heading" className="text-lg font-semibold">
          Resources
        </h2>
        <button
          type="button"
          onClick={() => void collect()}
          disabled={collecting}
          className="bg-primary text-primary-foreground hover:bg-primary/90 flex items-center gap-2 rounded-lg px-4 py-2 text-sm font-semibold disabled:opacity-60"
        >
          {collecting ? (
            <LoaderCircle aria-hidden className="size-4 animate-spin" />
          ) : (
            <Package aria-hidden className="size-4" />
          )}
          Collect
        </button>
      </div>
      {gained.length > 0 && (
        <div
          role="status"
          className="border-success/40 bg-success/10 rounded-lg border p-3 text-sm"
        >
          <p className="text-success mb-1 font-semibold">Resources Collected!</p>
          <ul className="flex flex-wrap gap-x-4 gap-y-1">
            {gained.map((k) => {
              const kind = resourceKind(k);
              return (
                <li key={k} className={kind.text}>
                  +{formatCompact(collected?.[k])} {kind.label}
                </li>
              );
            })}
          </ul>
        </div>
      )}
      <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
        {PRODUCED.map((k) => {
          const kind = resourceKind(k);
          return (
            <ResourceCard
              key={k}
              icon={ICONS[k]}
              label={kind.label}
              text={kind.text}
              colorVar={`--res-${k}`}
              amount={resources[k] ?? 0}
              production={production[k] ?? 0}
              limit={storageLimit(maxStorage[k])}
              total={totalCollected[k] ?? 0}
            />
          );
        })}
      </div>
      {lastCollected && (
        <p className="text-muted-foreground text-xs">
          Last collected: {lastCollected.toLocaleTimeString()}
        </p>
      )}
    </section>
  );
}
