import { TrendingUp, type LucideIcon } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import { nearlyFull, rateText, storageFill } from './resourceCard';

export interface ResourceCardProps {
  icon: LucideIcon;
  label: string;
  /** Text colour class of the resource. */
  text: string;
  /** The resource's theme colour variable, e.g. "--res-gold". */
  colorVar: string;
  amount: number;
  production: number;
  limit: number;
  total: number;
}

/** One resource: amount, rate, and how full its storage is. */
export function ResourceCard({
  icon: Icon,
  label,
  text,
  colorVar,
  amount,
  production,
  limit,
  total,
}: ResourceCardProps) {
  const fill = storageFill(amount, limit);
  const full = nearlyFull(fill);
  const rate = rateText(production);
  return (
    <article
      data-testid={`resource-${label}`}
      className="bg-card border-border hover:border-primary/40 rounded-xl border p-4 transition-colors"
    >
      <div className="mb-2 flex items-center gap-3">
        <div
          className="flex size-10 items-center justify-center rounded-lg"
          style={{ background: `hsl(var(${colorVar}) / 0.2)` }}
        >
          <Icon aria-hidden className={`size-5 ${text}`} />
        </div>
        <div className="min-w-0">
          <p className="text-muted-foreground text-xs font-medium tracking-wide uppercase">
            {label}
          </p>
          <p className={`text-2xl font-bold tabular-nums ${text}`}>{formatCompact(amount)}</p>
        </div>
      </div>
      {rate && (
        <p
          data-testid="rate"
          className={`mb-2 flex items-center gap-1 text-xs font-medium ${production > 0 ? 'text-green-500' : 'text-red-500'}`}
        >
          <TrendingUp aria-hidden className={`size-3.5 ${production < 0 ? 'rotate-180' : ''}`} />
          {rate}
        </p>
      )}
      <div className="mb-1 flex justify-between text-xs">
        <span className="text-muted-foreground">Storage</span>
        <span
          data-testid="fill"
          className={full ? 'font-semibold text-red-500' : 'text-muted-foreground'}
        >
          {fill}%
        </span>
      </div>
      <div className="bg-secondary h-1.5 overflow-hidden rounded-full">
        <div
          data-testid="fill-bar"
          className={`h-full rounded-full ${full ? 'bg-red-500' : 'bg-primary'}`}
          style={{ width: `${fill}%` }}
        />
      </div>
      <p className="text-muted-foreground mt-2 text-xs">
        Max: {formatCompact(limit)} · Total Collected: {formatCompact(total)}
      </p>
    </article>
  );
}
