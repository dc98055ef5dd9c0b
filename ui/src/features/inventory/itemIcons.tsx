import { Gem, Heart, Package, ScrollText, Shield, Sword, Zap, type LucideIcon } from 'lucide-react';
import { createElement } from 'react';

const icons: Record<string, LucideIcon> = {
  weapon: Sword,
  armor: Shield,
  equipment: Shield,
  accessory: Zap,
  consumable: Heart,
  material: Gem,
  quest: ScrollText,
};

/** The icon of an item's type; the server's `icon` key is not used for display. */
export function TypeIcon({ type, className }: { type: string; className: string }) {
  return createElement(icons[type] ?? Package, { className, 'aria-hidden': true });
}
