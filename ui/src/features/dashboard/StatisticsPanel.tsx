import { Flame, Shield, Sparkles, Swords, TrendingUp, type LucideIcon } from 'lucide-react';
import { useEffect, useState } from 'react';
import { fetchExpStats } from '../../state/experience';
import { fetchKingdom } from '../../state/kingdom';
import { statTiles, type KingdomAnswer, type StatTile } from './statistics';

const ICONS: Record<StatTile['label'], { icon: LucideIcon; colour: string }> = {
  'Total Power': { icon: Flame, colour: 'text-orange-400 bg-orange-500/15' },
  'Kingdom Level': { icon: Shield, colour: 'text-blue-400 bg-blue-500/15' },
  Victories: { icon: Swords, colour: 'text-red-400 bg-red-500/15' },
  Level: { icon: Sparkles, colour: 'text-purple-400 bg-purple-500/15' },
};

/** Four statistics tiles; both requests must succeed for their answers to be used. */
export function StatisticsPanel() {
  const [tiles, setTiles] = useState<StatTile[] | null>(null);

  useEffect(() => {
    let alive = true;
    Promise.all([
      fetchExpStats(),
      fetchKingdom().then((kingdom): KingdomAnswer => (kingdom ? { kingdom } : {})),
    ])
      .then(([stats, kingdom]) => {
        if (alive) setTiles(statTiles(stats, kingdom));
      })
      .catch((error: unknown) => {
        console.error('Failed to load stats', error);
        if (alive) setTiles(statTiles(null, null));
      });
    return () => {
      alive = false;
    };
  }, []);

  if (!tiles) {
    return (
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4" aria-busy="true">
        {[0, 1, 2, 3].map((i) => (
          <div
            key={i}
            data-testid="stat-placeholder"
            className="bg-card border-border h-24 animate-pulse rounded-xl border"
          />
        ))}
      </div>
    );
  }
  return (
    <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
      {tiles.map((tile) => {
        const { icon: Icon, colour } = ICONS[tile.label];
        return (
          <div
            key={tile.label}
            data-testid="stat-tile"
            className="bg-card border-border rounded-xl border p-4"
          >
            <div className="flex items-start justify-between">
              <div>
                <p className="text-muted-foreground text-xs">{tile.label}</p>
                <p className="text-2xl font-bold tabular-nums">{tile.value}</p>
              </div>
              <span className={`flex size-9 items-center justify-center rounded-lg ${colour}`}>
                <Icon aria-hidden className="size-4" />
              </span>
            </div>
            <p className="text-success mt-1 flex items-center gap-1 text-xs">
              <TrendingUp aria-hidden className="size-3" />
              {tile.trend}
            </p>
          </div>
        );
      })}
    </div>
  );
}
