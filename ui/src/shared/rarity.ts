// Item rarity and how it is drawn: text colour, a faint border and a faint
// background per rarity; inventory tiles also glow by rarity. Used by the
// crafting and inventory pages.

export type Rarity = 'common' | 'uncommon' | 'rare' | 'epic' | 'legendary';

const styles: Record<Rarity, string> = {
  common: 'text-gray-300 border-gray-400/30 bg-gray-400/10',
  uncommon: 'text-green-400 border-green-400/30 bg-green-400/10',
  rare: 'text-blue-400 border-blue-400/30 bg-blue-400/10',
  epic: 'text-purple-400 border-purple-400/30 bg-purple-400/10',
  legendary: 'text-amber-400 border-amber-400/30 bg-amber-400/10',
};

const glows: Record<Rarity, string> = {
  common: '',
  uncommon: 'shadow-[0_0_10px_rgba(74,222,128,0.25)]',
  rare: 'shadow-[0_0_10px_rgba(96,165,250,0.3)]',
  epic: 'shadow-[0_0_10px_rgba(192,132,252,0.3)]',
  legendary: 'shadow-[0_0_18px_rgba(251,191,36,0.5)]',
};

const isRarity = (value: unknown): value is Rarity => typeof value === 'string' && value in styles;

/** Text colour, faint border and faint background; an unknown rarity is drawn as common. */
export function rarityStyle(rarity: unknown): string {
  return styles[isRarity(rarity) ? rarity : 'common'];
}

/** The glow of an inventory tile: none for common, wider and stronger for legendary. */
export function rarityGlow(rarity: unknown): string {
  return glows[isRarity(rarity) ? rarity : 'common'];
}
