import {
  ArrowRight,
  Coins,
  Hammer,
  Map,
  ScrollText,
  Swords,
  Ticket,
  type LucideIcon,
} from 'lucide-react';
import { Link } from 'react-router';

interface Action {
  title: string;
  description: string;
  to: string;
  icon: LucideIcon;
  /** Icon tile colour classes. */
  tile: string;
}

export const QUICK_ACTIONS: readonly Action[] = [
  {
    title: 'Combat',
    description: 'Enter the battlefield and prove your might',
    to: '/combat',
    icon: Swords,
    tile: 'bg-red-500/20 text-red-400',
  },
  {
    title: 'World Map',
    description: 'Explore realms and find enemies',
    to: '/map',
    icon: Map,
    tile: 'bg-emerald-500/20 text-emerald-400',
  },
  {
    title: 'Market',
    description: 'Trade resources with other players',
    to: '/market',
    icon: Coins,
    tile: 'bg-gradient-to-br from-yellow-500/25 to-amber-600/25 text-amber-400',
  },
  {
    title: 'Craft',
    description: 'Create powerful items and equipment',
    to: '/craft',
    icon: Hammer,
    tile: 'bg-slate-500/25 text-slate-300',
  },
  {
    title: 'Battle Pass',
    description: 'Claim seasonal rewards and challenges',
    to: '/battle-pass',
    icon: Ticket,
    tile: 'bg-purple-500/20 text-purple-400',
  },
  {
    title: 'Quests',
    description: 'Complete missions for rewards',
    to: '/quests',
    icon: ScrollText,
    tile: 'bg-blue-500/20 text-blue-400',
  },
];

/** Six link cards to the main activities, fading in 100 ms apart. */
export function QuickActions() {
  return (
    <div className="grid gap-3 sm:grid-cols-2 xl:grid-cols-3">
      {QUICK_ACTIONS.map(({ title, description, to, icon: Icon, tile }, i) => (
        <Link
          key={to}
          to={to}
          className="animate-fade-in-slow group bg-card border-border hover:border-primary/50 flex items-start gap-3 rounded-xl border p-4 transition-colors"
          style={{ animationDelay: `${i * 100}ms` }}
        >
          <span className={`flex size-11 shrink-0 items-center justify-center rounded-lg ${tile}`}>
            <Icon aria-hidden className="size-5" />
          </span>
          <span className="min-w-0 flex-1">
            <span className="block font-semibold">{title}</span>
            <span className="text-muted-foreground block text-sm">{description}</span>
            <span className="text-primary mt-1 flex items-center gap-1 text-xs font-medium opacity-0 transition-opacity group-hover:opacity-100">
              Enter <ArrowRight aria-hidden className="size-3" />
            </span>
          </span>
        </Link>
      ))}
    </div>
  );
}
