import type { Resources } from '../state/resourceStore';

export type ResourceKey = keyof Resources;

export interface ResourceKind {
  key: ResourceKey;
  label: string;
  /** Text colour class in the resource's theme colour. */
  text: string;
  /** Background colour class in the resource's theme colour. */
  bg: string;
}

/** The seven resources with their labels and colours, in display order. */
export const ResourceKinds: readonly ResourceKind[] = [
  { key: 'gold', label: 'Kelvaro Coins', text: 'text-res-gold', bg: 'bg-res-gold' },
  { key: 'wood', label: 'Wood', text: 'text-res-wood', bg: 'bg-res-wood' },
  { key: 'stone', label: 'Stone', text: 'text-res-stone', bg: 'bg-res-stone' },
  { key: 'food', label: 'Food', text: 'text-res-food', bg: 'bg-res-food' },
  { key: 'iron', label: 'Iron', text: 'text-res-iron', bg: 'bg-res-iron' },
  { key: 'mana', label: 'Mana', text: 'text-res-mana', bg: 'bg-res-mana' },
  { key: 'gems', label: 'Gems', text: 'text-res-gems', bg: 'bg-res-gems' },
];

export const resourceKind = (key: ResourceKey): ResourceKind =>
  ResourceKinds.find((k) => k.key === key) as ResourceKind;
