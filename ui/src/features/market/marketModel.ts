import { Coins, Gem, Mountain, TreePine, Weight, Wheat, Zap, type LucideIcon } from 'lucide-react';
import type { Listing } from '../../state/marketStore';

/** The filter chips, in display order. */
export const MARKET_FILTERS = [
  'all',
  'gold',
  'wood',
  'stone',
  'food',
  'iron',
  'mana',
  'gems',
] as const;

/** What can be listed: every resource but the gold prices are paid in. */
export const SELLABLE = ['wood', 'stone', 'food', 'iron', 'mana', 'gems'] as const;

export const capitalise = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/**
 * The listings the market tab shows, in the store's order: of the chosen
 * resource (or any, for "all") and whose seller or resource name contains the
 * search text, ignoring case.
 */
export function visibleListings(listings: Listing[], filter: string, query: string): Listing[] {
  const needle = query.toLowerCase();
  return listings.filter(
    (l) =>
      (filter === 'all' || l.resourceType === filter) &&
      (l.seller.toLowerCase().includes(needle) || l.resourceType.toLowerCase().includes(needle)),
  );
}

export const canAfford = (gold: number, listing: Listing) => gold >= listing.totalPrice;

export interface ResourceLook {
  icon: LucideIcon;
  /** Text colour of the icon. */
  text: string;
  /** Faint tile behind it. */
  tile: string;
}

const coins: ResourceLook = { icon: Coins, text: 'text-res-gold', tile: 'bg-res-gold/15' };

const looks: Record<string, ResourceLook | undefined> = {
  gold: coins,
  wood: { icon: TreePine, text: 'text-res-wood', tile: 'bg-res-wood/15' },
  stone: { icon: Mountain, text: 'text-res-stone', tile: 'bg-res-stone/15' },
  food: { icon: Wheat, text: 'text-res-food', tile: 'bg-res-food/15' },
  iron: { icon: Weight, text: 'text-res-iron', tile: 'bg-res-iron/15' },
  mana: { icon: Zap, text: 'text-res-mana', tile: 'bg-res-mana/15' },
  gems: { icon: Gem, text: 'text-res-gems', tile: 'bg-res-gems/15' },
};

/** Icon and colour of a resource; an unknown kind is drawn as coins. */
export const resourceLook = (type: string): ResourceLook => looks[type] ?? coins;
