import { TrendingDown, TrendingUp } from 'lucide-react';

// Fixed figures of the market as a whole; they are not computed from the listings.
const FIGURES = [
  { label: 'Active Listings', value: '1,234', trend: '+5%', up: true },
  { label: 'Daily Volume', value: '2.5M', trend: '+12%', up: true },
  { label: 'Avg Price', value: '45', trend: '-3%', up: false },
] as const;

/** The three tiles of market figures under the banner. */
export function MarketFigures() {
  return (
    <ul aria-label="Market figures" className="grid grid-cols-1 gap-3 sm:grid-cols-3">
      {FIGURES.map((f) => {
        const Arrow = f.up ? TrendingUp : TrendingDown;
        return (
          <li key={f.label} className="bg-card border-border rounded-xl border p-4">
            <p className="text-muted-foreground text-sm">{f.label}</p>
            <div className="flex items-baseline justify-between gap-2">
              <span className="text-2xl font-bold">{f.value}</span>
              <span
                className={`flex items-center gap-1 text-sm font-medium ${
                  f.up ? 'text-green-400' : 'text-red-400'
                }`}
              >
                <Arrow className="size-4" aria-hidden />
                {f.trend}
              </span>
            </div>
          </li>
        );
      })}
    </ul>
  );
}
