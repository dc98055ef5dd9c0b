import { Clock, Coins, Search, ShoppingCart } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { formatCompact } from '../../shared/formatCompact';
import { OfflineBanner } from '../../shared/OfflineBanner';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { TabBar } from '../../shared/TabBar';
import { UnavailableButton } from '../../shared/UnavailableButton';
import { useMarketStore } from '../../state/marketStore';
import { useResourceStore } from '../../state/resourceStore';
import { CREATE_LISTING_BUTTON_ID, CreateListingDialog } from './CreateListingDialog';
import { ListingCard } from './ListingCard';
import { MarketFigures } from './MarketFigures';
import { MARKET_FILTERS, canAfford, capitalise, visibleListings } from './marketModel';
import { TradeList } from './TradeList';
import { useMarket } from './useMarket';

const OFFLINE_REASON = 'The game server could not be reached';
const primaryButton =
  'bg-primary text-primary-foreground hover:bg-primary/90 rounded-md px-4 py-2 text-sm font-semibold';

const TABS = [
  { id: 'market', label: 'Market' },
  { id: 'mine', label: 'My Listings' },
  { id: 'history', label: 'History' },
] as const;
type TabId = (typeof TABS)[number]['id'];

const fadeDelay = (index: number) => ({ animationDelay: `${index * 50}ms` });

function EmptyState({
  icon,
  title,
  text,
  children,
}: {
  icon: ReactNode;
  title: string;
  text: string;
  children?: ReactNode;
}) {
  return (
    <div className="bg-card border-border flex flex-col items-center gap-2 rounded-xl border px-6 py-12 text-center">
      {icon}
      <p className="text-lg font-semibold">{title}</p>
      <p className="text-muted-foreground text-sm">{text}</p>
      {children}
    </div>
  );
}

/** The page at "/market": resource offers of other players, filtered, searched and bought. */
export function MarketScreen() {
  const listings = useMarketStore((s) => s.listings);
  const myListings = useMarketStore((s) => s.myListings);
  const filter = useMarketStore((s) => s.filter);
  const searchQuery = useMarketStore((s) => s.searchQuery);
  const setFilter = useMarketStore((s) => s.setFilter);
  const setSearchQuery = useMarketStore((s) => s.setSearchQuery);
  const gold = useResourceStore((s) => s.resources.gold);
  const [tab, setTab] = useState<TabId>('market');
  const [creating, setCreating] = useState(false);
  const market = useMarket();
  const { offline } = market;

  const shown = visibleListings(listings, filter, searchQuery);
  const createButton = offline ? (
    <UnavailableButton reason={OFFLINE_REASON} className={primaryButton}>
      Create Listing
    </UnavailableButton>
  ) : (
    <button
      type="button"
      id={CREATE_LISTING_BUTTON_ID}
      onClick={() => setCreating(true)}
      className={primaryButton}
    >
      Create Listing
    </button>
  );
  const cartIcon = <ShoppingCart className="text-muted-foreground size-12" aria-hidden />;

  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="min-w-0 flex-1 space-y-6">
        {offline ? (
          <OfflineBanner>
            The server could not be reached: these are sample listings, not real offers.
          </OfflineBanner>
        ) : null}
        <section className="bg-card border-border flex flex-wrap items-center justify-between gap-4 rounded-xl border p-6">
          <div>
            <h1 className="text-3xl font-bold">Global Market</h1>
            <p className="text-muted-foreground">Trade resources with players worldwide</p>
          </div>
          <div className="bg-secondary rounded-lg px-4 py-3 text-right">
            <p className="text-muted-foreground text-xs">Your Kelvaro Coins</p>
            <p className="flex items-center justify-end gap-1.5 text-2xl font-bold">
              <Coins className="text-res-gold size-5" aria-hidden />
              {formatCompact(gold)}
            </p>
          </div>
        </section>

        <MarketFigures figures={offline ? null : market.figures} />

        <TabBar label="Market" idPrefix="market" tabs={TABS} active={tab} onSelect={setTab} />

        <div
          role="tabpanel"
          id="market-tab-panel"
          aria-labelledby={`market-tab-${tab}`}
          className="space-y-4"
        >
          {tab === 'market' && (
            <>
              <div className="relative">
                <Search
                  className="text-muted-foreground pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2"
                  aria-hidden
                />
                <input
                  type="search"
                  value={searchQuery}
                  onChange={(e) => setSearchQuery(e.target.value)}
                  placeholder="Search listings..."
                  aria-label="Search listings"
                  className="bg-card border-input placeholder:text-muted-foreground w-full rounded-md border py-2 pr-3 pl-9 text-sm"
                />
              </div>
              <div role="group" aria-label="Resource filter" className="flex flex-wrap gap-2">
                {MARKET_FILTERS.map((f) => (
                  <button
                    key={f}
                    type="button"
                    aria-pressed={filter === f}
                    onClick={() => setFilter(f)}
                    className={`rounded-full border px-3 py-1 text-sm font-medium ${
                      filter === f
                        ? 'bg-primary text-primary-foreground border-primary'
                        : 'bg-card text-muted-foreground hover:text-foreground border-border'
                    }`}
                  >
                    {capitalise(f)}
                  </button>
                ))}
              </div>
              {!market.loaded ? (
                <p role="status" className="text-muted-foreground py-6 text-center text-sm">
                  Loading listings...
                </p>
              ) : shown.length > 0 ? (
                <ul aria-label="Listings" className="space-y-3">
                  {shown.map((listing, i) => (
                    <ListingCard
                      key={listing.id}
                      listing={listing}
                      affordable={canAfford(gold, listing)}
                      onBuy={() => void market.buy(listing)}
                      action={
                        listing.live === true ? undefined : (
                          <UnavailableButton
                            reason={`Sample listing: ${OFFLINE_REASON.toLowerCase()}`}
                            className="bg-secondary text-muted-foreground rounded-md px-4 py-2 text-sm font-semibold"
                          >
                            Buy
                          </UnavailableButton>
                        )
                      }
                      style={fadeDelay(i)}
                    />
                  ))}
                </ul>
              ) : (
                <EmptyState
                  icon={cartIcon}
                  title="No listings found"
                  text="Try adjusting your filters or search query"
                />
              )}
            </>
          )}

          {tab === 'mine' && (
            <>
              {myListings.length > 0 ? (
                <>
                  <div className="flex justify-end">{createButton}</div>
                  <ul aria-label="My listings" className="space-y-3">
                    {myListings.map((listing, i) => (
                      <ListingCard
                        key={listing.id}
                        listing={listing}
                        affordable={canAfford(gold, listing)}
                        action={
                          <button
                            type="button"
                            onClick={() => void market.cancel(listing)}
                            aria-label={`${listing.expired === true ? 'Take back' : 'Cancel'} listing: ${capitalise(listing.resourceType)} × ${formatCompact(listing.amount)}`}
                            className="border-border hover:bg-secondary rounded-md border px-4 py-2 text-sm font-semibold"
                          >
                            {listing.expired === true ? 'Take Back' : 'Cancel'}
                          </button>
                        }
                        style={fadeDelay(i)}
                      />
                    ))}
                  </ul>
                </>
              ) : (
                <EmptyState
                  icon={cartIcon}
                  title="No active listings"
                  text="You haven't listed any resources for sale yet"
                >
                  <div className="mt-2">{createButton}</div>
                </EmptyState>
              )}
            </>
          )}

          {tab === 'history' &&
            (market.trades.length > 0 ? (
              <TradeList trades={market.trades} />
            ) : (
              <EmptyState
                icon={<Clock className="text-muted-foreground size-12" aria-hidden />}
                title="Trade History"
                text="Your trade history will appear here"
              />
            ))}
        </div>
      </div>
      <GameSidePanel />
      <CreateListingDialog open={creating} onOpenChange={setCreating} onCreate={market.create} />
    </div>
  );
}
