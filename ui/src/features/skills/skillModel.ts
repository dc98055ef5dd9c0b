// The skills page's rules: grouping the server's skills into categories, the
// effect line, a skill's state, and the built-in tree shown when loading fails.

import type { Skill } from '../../state/skills';

export type { Skill };

export interface SkillCategory {
  id: string;
  name: string;
  skills: Skill[];
}

/** Categories in the server's order with their skills in server order; empty ones dropped. */
export function groupSkills(categories: string[], skills: Skill[]): SkillCategory[] {
  return categories
    .map((id) => ({
      id,
      name: id.charAt(0).toUpperCase() + id.slice(1),
      skills: skills.filter((s) => s.category === id),
    }))
    .filter((c) => c.skills.length > 0);
}

/** The selection kept while its category exists, else moved to the first one. */
export function keepSelection(selected: string, categories: SkillCategory[]): string {
  if (categories.length === 0 || categories.some((c) => c.id === selected)) return selected;
  return categories[0]?.id ?? selected;
}

export const isMaxed = (s: Skill) => s.currentLevel >= s.maxLevel;
export const isLocked = (s: Skill) => !s.unlocked && !s.canLearn;
export const isLearnable = (s: Skill, points: number) => points >= 1 && s.canLearn && !isMaxed(s);

/** The sign follows the per-level value ("+0 heal"); a zero product never shows a minus. */
function amount(value: number, level: number, percent: boolean): string {
  const product = value * level;
  return `${value > 0 ? '+' : ''}${product === 0 ? 0 : product}${percent ? '%' : ''}`;
}

/** "Effect: +10% atk percent → +15%" and the like. */
export function effectLine(skill: Skill): string {
  const { type, value } = skill.effect;
  const percent = type.includes('percent');
  let line = `Effect: ${amount(value, skill.currentLevel, percent)} ${type.replaceAll('_', ' ')}`;
  if (!isMaxed(skill) && skill.currentLevel > 0) {
    line += ` → ${amount(value, skill.currentLevel + 1, percent)}`;
  }
  return line;
}

export const builtInCategories = ['warrior', 'mage', 'archer', 'support', 'crafting', 'gathering'];

type Row = [string, string, string, string, number, string[], number, string, number];

const rows: Row[] = [
  [
    'warrior_strength',
    'Strength Training',
    'Increases attack power by 5% per rank.',
    'sword',
    5,
    [],
    1,
    'atk_percent',
    5,
  ],
  [
    'warrior_defense',
    'Iron Will',
    'Increases defense by 5% per rank.',
    'shield',
    5,
    [],
    1,
    'def_percent',
    5,
  ],
  [
    'warrior_cleave',
    'Cleave',
    'Active: Deal 150% damage to all enemies in front.',
    'zap',
    3,
    ['warrior_strength'],
    5,
    'aoe_damage',
    150,
  ],
  [
    'warrior_berserk',
    'Berserker Rage',
    'Active: +30% attack, -10% defense for 30 seconds.',
    'zap',
    3,
    ['warrior_strength', 'warrior_defense'],
    10,
    'atk_buff',
    30,
  ],
  [
    'mage_intelligence',
    'Arcane Knowledge',
    'Increases magic damage by 5% per rank.',
    'sparkles',
    5,
    [],
    1,
    'magic_percent',
    5,
  ],
  [
    'mage_mana',
    'Mana Pool',
    'Increases max mana by 10% per rank.',
    'zap',
    5,
    [],
    1,
    'mana_percent',
    10,
  ],
  [
    'mage_fireball',
    'Fireball',
    'Active: Deal 200% magic damage to target.',
    'sparkles',
    3,
    ['mage_intelligence'],
    5,
    'spell_damage',
    200,
  ],
  [
    'mage_frost',
    'Frost Nova',
    'Active: Freeze all nearby enemies for 3 seconds.',
    'sparkles',
    3,
    ['mage_intelligence', 'mage_mana'],
    10,
    'freeze_aoe',
    3,
  ],
  [
    'archer_agility',
    'Swiftness',
    'Increases attack speed by 5% per rank.',
    'target',
    5,
    [],
    1,
    'atk_speed_percent',
    5,
  ],
  [
    'archer_crit',
    'Precision',
    'Increases critical chance by 2% per rank.',
    'target',
    5,
    [],
    1,
    'crit_chance',
    2,
  ],
  [
    'archer_multishot',
    'Multishot',
    'Active: Fire 3 arrows at once.',
    'target',
    3,
    ['archer_agility'],
    5,
    'multi_attack',
    3,
  ],
  [
    'archer_snipe',
    'Snipe',
    'Active: 300% damage, guaranteed crit.',
    'target',
    3,
    ['archer_crit'],
    10,
    'crit_damage',
    300,
  ],
  [
    'support_heal',
    'Healing Touch',
    'Active: Restore 100 HP per rank to target.',
    'heart',
    5,
    [],
    1,
    'heal',
    100,
  ],
  [
    'support_buff',
    'Blessing',
    'Active: +10% all stats for 60 seconds.',
    'shield',
    3,
    ['support_heal'],
    5,
    'all_stats_buff',
    10,
  ],
  [
    'support_resurrect',
    'Resurrection',
    'Active: Revive fallen ally with 50% HP.',
    'heart',
    1,
    ['support_heal', 'support_buff'],
    20,
    'resurrect',
    50,
  ],
  [
    'crafting_efficiency',
    'Efficient Crafting',
    'Reduces crafting time by 10% per rank.',
    'zap',
    5,
    [],
    1,
    'craft_speed_percent',
    -10,
  ],
  [
    'crafting_quality',
    'Master Crafter',
    '10% chance per rank to craft higher quality items.',
    'sparkles',
    5,
    ['crafting_efficiency'],
    5,
    'quality_chance',
    10,
  ],
  [
    'gathering_yield',
    'Bountiful Harvest',
    'Increases resource gathering by 10% per rank.',
    'zap',
    5,
    [],
    1,
    'gather_yield_percent',
    10,
  ],
  [
    'gathering_luck',
    'Lucky Find',
    '5% chance per rank to find rare materials.',
    'sparkles',
    5,
    ['gathering_yield'],
    5,
    'rare_find_chance',
    5,
  ],
];

/** The tree shown when the server's cannot be loaded: nothing spent. */
export function builtInSkills(): Skill[] {
  return rows.map(
    ([id, name, description, icon, maxLevel, prerequisites, requiredLevel, type, value]) => {
      const free = prerequisites.length === 0;
      return {
        id,
        name,
        description,
        category: id.slice(0, id.indexOf('_')),
        icon,
        maxLevel,
        currentLevel: 0,
        prerequisites,
        unlocked: free,
        canLearn: free,
        requiredLevel,
        effect: { type, value },
      };
    },
  );
}
