import {
  BookOpen,
  Calendar,
  Clock,
  Map as MapIcon,
  Package,
  Scroll,
  Skull,
  Sword,
  Target,
  type LucideIcon,
} from 'lucide-react';

interface QuestKind {
  label: string;
  Icon: LucideIcon;
  /** Badge and tile colours. */
  tone: string;
}

const kinds: Record<string, QuestKind> = {
  daily: { label: 'Daily', Icon: Clock, tone: 'bg-blue-500/20 text-blue-300 border-blue-500/40' },
  weekly: {
    label: 'Weekly',
    Icon: Calendar,
    tone: 'bg-purple-500/20 text-purple-300 border-purple-500/40',
  },
  story: {
    label: 'Story',
    Icon: BookOpen,
    tone: 'bg-amber-500/20 text-amber-300 border-amber-500/40',
  },
  kill: { label: 'Combat', Icon: Sword, tone: 'bg-red-500/20 text-red-300 border-red-500/40' },
  gather: {
    label: 'Gathering',
    Icon: Package,
    tone: 'bg-green-500/20 text-green-300 border-green-500/40',
  },
  deliver: {
    label: 'Delivery',
    Icon: Scroll,
    tone: 'bg-cyan-500/20 text-cyan-300 border-cyan-500/40',
  },
  explore: {
    label: 'Exploration',
    Icon: MapIcon,
    tone: 'bg-teal-500/20 text-teal-300 border-teal-500/40',
  },
  boss: {
    label: 'Boss',
    Icon: Skull,
    tone: 'bg-orange-500/20 text-orange-300 border-orange-500/40',
  },
};

/** Label, sign and colour of a quest kind; an unlisted kind shows its own name. */
export function questKind(type: string): QuestKind {
  return (
    kinds[type] ?? {
      label: type,
      Icon: Target,
      tone: 'bg-muted text-muted-foreground border-border',
    }
  );
}
