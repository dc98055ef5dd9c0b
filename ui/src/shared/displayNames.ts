// The words the player reads for the game's internal keys: item stats
// ("atk"), skill effect types ("atk_percent"), reward and resource kinds
// ("gold", "experience"). Keys never reach the screen: one the tables do not
// know yet is spelt out in words ("rare_find_chance" reads "Rare Find Chance").

import { ResourceKinds } from './resourceKinds';

const STATS: Record<string, string> = {
  atk: 'Attack',
  def: 'Defense',
  hp: 'Health',
  maxHp: 'Max Health',
  spd: 'Speed',
  str: 'Strength',
  int: 'Intelligence',
  crit: 'Critical Chance',
  dodge: 'Dodge',
  heal: 'Healing',
  mana: 'Mana',
  magic: 'Magic Power',
};

// Skill effects whose plain wording is not just their words spelt out.
const EFFECTS: Record<string, string> = {
  atk_percent: 'Attack',
  def_percent: 'Defense',
  magic_percent: 'Magic Power',
  mana_percent: 'Mana',
  atk_speed_percent: 'Attack Speed',
  atk_buff: 'Attack Boost',
  all_stats_buff: 'All Stats Boost',
  aoe_damage: 'Area Damage',
  freeze_aoe: 'Area Freeze',
  multi_attack: 'Extra Attacks',
  crit_chance: 'Critical Chance',
  crit_damage: 'Critical Damage',
  heal: 'Healing',
  craft_speed_percent: 'Crafting Time',
  gather_yield_percent: 'Gathering Yield',
};

/** "rare_find_chance" → "Rare Find Chance"; "maxHp" → "Max Hp". */
export function spelledOut(key: string): string {
  return key
    .replace(/([a-z])([A-Z])/g, '$1 $2')
    .split(/[_\s-]+/)
    .filter(Boolean)
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

/** An item or hero stat: "atk" → "Attack". */
export const statName = (key: string): string => STATS[key] ?? spelledOut(key);

/** A skill effect type, without its "percent" marker (the amount carries the %). */
export const effectName = (type: string): string =>
  EFFECTS[type] ?? spelledOut(type.replace(/_percent$/, ''));

/**
 * What a reward or cost is of: a resource by its `ResourceKinds` label
 * ("gold" → "Kelvaro Coins"), "experience" as the hero's experience.
 */
export function rewardName(type: string): string {
  const resource = ResourceKinds.find((k) => k.key === type);
  if (resource) return resource.label;
  if (type === 'experience' || type === 'exp' || type === 'xp') return 'Hero XP';
  return spelledOut(type);
}
