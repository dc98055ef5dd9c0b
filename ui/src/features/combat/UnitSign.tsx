import { Heart, Shield, Sword, Target, Zap, type LucideIcon } from 'lucide-react';

const SIGNS: Record<string, { icon: LucideIcon; colour: string }> = {
  knight: { icon: Shield, colour: 'text-blue-400' },
  archer: { icon: Target, colour: 'text-green-400' },
  mage: { icon: Zap, colour: 'text-purple-400' },
  healer: { icon: Heart, colour: 'text-red-400' },
};
const OTHER = { icon: Sword, colour: 'text-muted-foreground' };

/** The sign of a unit type: a blue shield, green target, purple bolt, red heart, or a sword. */
export function UnitSign({ type, className = 'size-5' }: { type?: string; className?: string }) {
  const { icon: Icon, colour } =
    (type && Object.hasOwn(SIGNS, type) ? SIGNS[type] : undefined) ?? OTHER;
  return <Icon aria-hidden className={`${className} ${colour}`} data-sign={type ?? 'other'} />;
}
