// How enemies look: glyphs, colours and frames.

import { Flame, Shield, Skull, Sparkles, Sword, Target } from 'lucide-react';
import type { LucideIcon } from 'lucide-react';

export type GlyphShape = 'flame' | 'sword' | 'sparkles' | 'shield' | 'skull' | 'target';

export interface Glyph {
  Icon: LucideIcon;
  /** Text colour class. */
  color: string;
  /** The same glyph and colour for the map's canvas. */
  shape: GlyphShape;
  hex: string;
}

const MOB_GLYPHS: Readonly<Record<string, Glyph>> = {
  wretch: { Icon: Flame, color: 'text-orange-500', shape: 'flame', hex: '#f97316' },
  ravager: { Icon: Sword, color: 'text-red-500', shape: 'sword', hex: '#ef4444' },
  acolyte: { Icon: Sparkles, color: 'text-purple-400', shape: 'sparkles', hex: '#c084fc' },
  colossus: { Icon: Shield, color: 'text-stone-400', shape: 'shield', hex: '#a8a29e' },
  warden: { Icon: Skull, color: 'text-red-700', shape: 'skull', hex: '#b91c1c' },
  wyrm: { Icon: Flame, color: 'text-red-900', shape: 'flame', hex: '#7f1d1d' },
  gatekeeper: { Icon: Shield, color: 'text-yellow-400', shape: 'shield', hex: '#facc15' },
  wolf: { Icon: Target, color: 'text-gray-400', shape: 'target', hex: '#9ca3af' },
  bear: { Icon: Sword, color: 'text-amber-500', shape: 'sword', hex: '#f59e0b' },
  bandit: { Icon: Skull, color: 'text-red-500', shape: 'skull', hex: '#ef4444' },
  skeleton: { Icon: Skull, color: 'text-gray-300', shape: 'skull', hex: '#d1d5db' },
  goblin: { Icon: Flame, color: 'text-green-500', shape: 'flame', hex: '#22c55e' },
  orc: { Icon: Sword, color: 'text-green-800', shape: 'sword', hex: '#166534' },
  dragon: { Icon: Flame, color: 'text-red-500', shape: 'flame', hex: '#ef4444' },
  spider: { Icon: Target, color: 'text-purple-500', shape: 'target', hex: '#a855f7' },
  slime: { Icon: Sparkles, color: 'text-green-300', shape: 'sparkles', hex: '#86efac' },
  troll: { Icon: Shield, color: 'text-green-500', shape: 'shield', hex: '#22c55e' },
  vampire: { Icon: Skull, color: 'text-red-950', shape: 'skull', hex: '#450a0a' },
  ghost: { Icon: Sparkles, color: 'text-gray-300', shape: 'sparkles', hex: '#d1d5db' },
  demon: { Icon: Flame, color: 'text-red-500', shape: 'flame', hex: '#ef4444' },
};

const UNKNOWN_MOB: Glyph = { Icon: Skull, color: 'text-red-500', shape: 'skull', hex: '#ef4444' };

export const mobGlyph = (type: string): Glyph =>
  Object.hasOwn(MOB_GLYPHS, type) ? (MOB_GLYPHS[type] as Glyph) : UNKNOWN_MOB;

/** Frame colour by behaviour on the map's canvas, and the frame's width at 100 %. */
export function behaviorStroke(behavior: string): { color: string; width: number; ring: boolean } {
  switch (behavior) {
    case 'aggressive':
      return { color: '#ef4444', width: 2, ring: false };
    case 'defensive':
      return { color: '#eab308', width: 2, ring: false };
    case 'boss':
      return { color: '#a855f7', width: 3, ring: true };
    default:
      return { color: '#22c55e', width: 2, ring: false };
  }
}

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
