import { Minus, TrendingDown, TrendingUp } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import type { MarketFigures as Figures } from '../../state/market';

interface Tile {
  label: string;
  value: string;
  /** Whole percent against the day before; null when there is nothing to compare with. */
  change: number | null;
}

// Shown beside the sample listings when the server cannot be reached.
const SAMPLE_TILES: Tile[] = [
  { label: 'Active Listings', value: '1,234', change: 5 },
  { label: 'Daily Volume', value: '2.5M', change: 12 },
  { label: 'Avg Price', value: '45', change: -3 },
];

const twoDecimals = (n: number) => n.toLocaleString('en-US', { maximumFractionDigits: 2 });

function tilesOf(figures: Figures | null): Tile[] {
  if (!figures) return SAMPLE_TILES;
  return [
    {
      label: 'Active Listings',
      value: figures.activeListings.toLocaleString('en-US'),
      change: figures.activeListingsChange,
    },
    {
      label: 'Daily Volume',
      value: formatCompact(figures.dailyVolume),
      change: figures.dailyVolumeChange,
    },
    { label: 'Avg Price', value: twoDecimals(figures.avgPrice), change: figures.avgPriceChange },
  ];
}

function Trend({ change }: { change: number | null }) {
  if (change === null) {
    return (
      <span className="text-muted-foreground flex items-center gap-1 text-sm font-medium">
        <Minus className="size-4" aria-hidden />
        <span className="sr-only">No change to compare</span>
      </span>
    );
  }
  const up = change >= 0;
  const Arrow = up ? TrendingUp : TrendingDown;
  return (
    <span
      className={`flex items-center gap-1 text-sm font-medium ${up ? 'text-green-400' : 'text-red-400'}`}
    >
      <Arrow className="size-4" aria-hidden />
      {up ? `+${change}%` : `${change}%`}
    </span>
  );
}

/**
 * The three tiles of market figures under the banner: the server's figures
 * from real trades, or the fixed sample ones while the sample listings show.
 */
export function MarketFigures({ figures }: { figures: Figures | null }) {
  return (
    <ul aria-label="Market figures" className="grid grid-cols-1 gap-3 sm:grid-cols-3">
      {tilesOf(figures).map((f) => (
        <li key={f.label} className="bg-card border-border rounded-xl border p-4">
          <p className="text-muted-foreground text-sm">{f.label}</p>
          <div className="flex items-baseline justify-between gap-2">
            <span className="text-2xl font-bold">{f.value}</span>
            <Trend change={f.change} />
          </div>
        </li>
      ))}
    </ul>
  );
}
