import { Coins, Gem, Gift, Mountain, Star, TreePine, type LucideIcon } from 'lucide-react';
import type { Track } from '../../state/battlePassStore';

interface RewardIcon {
  icon: LucideIcon;
  colour: string;
}

const ICONS: Record<string, RewardIcon | undefined> = {
  chest: { icon: Gem, colour: 'text-res-gems' },
  coins: { icon: Coins, colour: 'text-res-gold' },
  gems: { icon: Gem, colour: 'text-res-gems' },
  wood: { icon: TreePine, colour: 'text-res-wood' },
  stone: { icon: Mountain, colour: 'text-res-stone' },
  gold: { icon: Coins, colour: 'text-yellow-200' },
  food: { icon: Gift, colour: 'text-res-food' },
  iron: { icon: Mountain, colour: 'text-res-iron' },
  mana: { icon: Star, colour: 'text-res-mana' },
};

/** The picture of a reward by its `icon`; unknown kinds are a star in the track's colour. */
export function rewardIcon(icon: string, track: Track): RewardIcon {
  return (
    ICONS[icon] ?? { icon: Star, colour: track === 'premium' ? 'text-amber-400' : 'text-primary' }
  );
}
