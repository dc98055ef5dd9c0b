import { formatCompact } from '../../shared/formatCompact';
import type { Trade } from '../../state/market';
import { capitalise, resourceLook } from './marketModel';

const when = (iso: string) => {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? '' : d.toLocaleString();
};

/** The player's trades, newest first: what was bought or sold, with whom and for how much. */
export function TradeList({ trades }: { trades: Trade[] }) {
  return (
    <ul aria-label="Trade history" className="space-y-2">
      {trades.map((t) => {
        const look = resourceLook(t.resourceType);
        const Icon = look.icon;
        const sold = t.role === 'sold';
        return (
          <li
            key={t.id}
            className="bg-card border-border flex flex-wrap items-center gap-3 rounded-xl border p-3"
          >
            <Icon className={`size-5 ${look.text}`} aria-hidden />
            <p className="min-w-0 flex-1 text-sm">
              <span className="font-semibold">
                {sold ? 'Sold' : 'Bought'} {capitalise(t.resourceType)} × {formatCompact(t.amount)}
              </span>{' '}
              <span className="text-muted-foreground">
                {sold ? 'to' : 'from'} {t.counterparty || 'a former player'}
              </span>
            </p>
            <p className={`text-sm font-semibold ${sold ? 'text-green-400' : 'text-red-400'}`}>
              {sold ? '+' : '−'}
              {formatCompact(t.totalPrice)} gold
            </p>
            <p className="text-muted-foreground w-full text-xs sm:w-auto">{when(t.tradedAt)}</p>
          </li>
        );
      })}
    </ul>
  );
}
