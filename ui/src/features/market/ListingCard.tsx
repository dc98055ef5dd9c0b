import { Clock, Coins, User } from 'lucide-react';
import type { CSSProperties, ReactNode } from 'react';
import { formatCompact } from '../../shared/formatCompact';
import { timeAgo } from '../../shared/timeAgo';
import type { Listing } from '../../state/marketStore';
import { capitalise, resourceLook } from './marketModel';

interface ListingCardProps {
  listing: Listing;
  affordable: boolean;
  onBuy?: () => void;
  /** Stands in place of the buy button (cancelling one's own, a sample's reason). */
  action?: ReactNode;
  style?: CSSProperties;
}

/** One offer: resource and amount, seller, price, and the buy button. */
export function ListingCard({ listing, affordable, onBuy, action, style }: ListingCardProps) {
  const look = resourceLook(listing.resourceType);
  const Icon = look.icon;
  const title = `${capitalise(listing.resourceType)} × ${formatCompact(listing.amount)}`;
  // A real offer says when it was listed; the offline sample has no such moment.
  const listed = listing.live === true ? new Date(listing.listedAt).getTime() : NaN;
  const readAt = typeof listing.readAt === 'number' ? listing.readAt : NaN;
  const expired = listing.expired === true;
  return (
    <li
      style={style}
      className="animate-fade-in bg-card border-border flex flex-wrap items-center gap-4 rounded-xl border p-4"
    >
      <div className={`flex size-12 shrink-0 items-center justify-center rounded-lg ${look.tile}`}>
        <Icon className={`size-6 ${look.text}`} aria-hidden />
      </div>
      <div className="min-w-0 flex-1">
        <h3 className="font-semibold">{title}</h3>
        <p className="text-muted-foreground flex items-center gap-1 text-sm">
          <User className="size-3.5" aria-hidden />
          {listing.seller}
        </p>
        <p className="text-muted-foreground flex items-center gap-1 text-xs">
          <Clock className="size-3" aria-hidden />
          {expired
            ? 'Expired: take it back to your stores'
            : Number.isFinite(listed) && Number.isFinite(readAt)
              ? timeAgo(listed, readAt)
              : 'Just now'}
        </p>
      </div>
      <div className="text-right">
        <p className="flex items-center justify-end gap-1 text-lg font-bold">
          <Coins className="text-res-gold size-4" aria-hidden />
          {formatCompact(listing.totalPrice)}
        </p>
        <p className="text-muted-foreground text-xs">
          @ {listing.pricePerUnit.toLocaleString('en-US', { maximumFractionDigits: 2 })} gold each
        </p>
      </div>
      {action ?? (
        <button
          type="button"
          disabled={!affordable}
          onClick={onBuy}
          aria-label={`${affordable ? 'Buy' : 'Too Expensive'}: ${title} from ${listing.seller}`}
          className="bg-primary text-primary-foreground hover:bg-primary/90 disabled:bg-secondary disabled:text-muted-foreground rounded-md px-4 py-2 text-sm font-semibold disabled:cursor-not-allowed"
        >
          {affordable ? 'Buy' : 'Too Expensive'}
        </button>
      )}
    </li>
  );
}
