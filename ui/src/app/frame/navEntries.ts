import {
  Castle,
  Coins,
  Hammer,
  Home,
  Map,
  Package,
  Scroll,
  Sparkles,
  Swords,
  Ticket,
  Users,
  type LucideIcon,
} from 'lucide-react';

export interface NavEntry {
  path: string;
  label: string;
  icon: LucideIcon;
}

/** The main navigation of the top bar. */
export const NavEntries: readonly NavEntry[] = [
  { path: '/', label: 'Home', icon: Home },
  { path: '/map', label: 'Map', icon: Map },
  { path: '/kingdom', label: 'Kingdom', icon: Castle },
  { path: '/combat', label: 'Combat', icon: Swords },
  { path: '/market', label: 'Market', icon: Coins },
  { path: '/craft', label: 'Craft', icon: Hammer },
  { path: '/battle-pass', label: 'Battle Pass', icon: Ticket },
  { path: '/alliance', label: 'Alliance', icon: Users },
];

/** Further entries, listed only in the narrow-window menu after the main ones. */
export const MoreNavEntries: readonly NavEntry[] = [
  { path: '/quests', label: 'Quests', icon: Scroll },
  { path: '/skills', label: 'Skills', icon: Sparkles },
  { path: '/inventory', label: 'Inventory', icon: Package },
  { path: '/alliance', label: 'Alliance', icon: Users },
];
