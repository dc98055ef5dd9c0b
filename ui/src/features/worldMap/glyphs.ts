// How enemies look: glyphs, colours and frames.

import { Flame, Shield, Skull, Sparkles, Sword, Target } from 'lucide-react';
import type { LucideIcon } from 'lucide-react';

export interface Glyph {
  Icon: LucideIcon;
  /** Text colour class. */
  color: string;
}

const MOB_GLYPHS: Readonly<Record<string, Glyph>> = {
  wretch: { Icon: Flame, color: 'text-orange-500' },
  ravager: { Icon: Sword, color: 'text-red-500' },
  acolyte: { Icon: Sparkles, color: 'text-purple-400' },
  colossus: { Icon: Shield, color: 'text-stone-400' },
  warden: { Icon: Skull, color: 'text-red-700' },
  wyrm: { Icon: Flame, color: 'text-red-900' },
  gatekeeper: { Icon: Shield, color: 'text-yellow-400' },
  wolf: { Icon: Target, color: 'text-gray-400' },
  bear: { Icon: Sword, color: 'text-amber-500' },
  bandit: { Icon: Skull, color: 'text-red-500' },
  skeleton: { Icon: Skull, color: 'text-gray-300' },
  goblin: { Icon: Flame, color: 'text-green-500' },
  orc: { Icon: Sword, color: 'text-green-800' },
  dragon: { Icon: Flame, color: 'text-red-500' },
  spider: { Icon: Target, color: 'text-purple-500' },
  slime: { Icon: Sparkles, color: 'text-green-300' },
  troll: { Icon: Shield, color: 'text-green-500' },
  vampire: { Icon: Skull, color: 'text-red-950' },
  ghost: { Icon: Sparkles, color: 'text-gray-300' },
  demon: { Icon: Flame, color: 'text-red-500' },
};

const UNKNOWN_MOB: Glyph = { Icon: Skull, color: 'text-red-500' };

export const mobGlyph = (type: string): Glyph =>
  Object.hasOwn(MOB_GLYPHS, type) ? (MOB_GLYPHS[type] as Glyph) : UNKNOWN_MOB;

/** Frame colour (border and text of the frame) by behaviour; bosses get a thicker frame and a ring. */
export function behaviorFrame(behavior: string): string {
  switch (behavior) {
    case 'aggressive':
      return 'border-2 border-red-500';
    case 'defensive':
      return 'border-2 border-yellow-500';
    case 'boss':
      return 'border-[3px] border-purple-500 ring-2 ring-purple-500/60';
    default:
      return 'border-2 border-green-500';
  }
}

export const capitalise = (word: string): string => word.charAt(0).toUpperCase() + word.slice(1);
