// The skills page's rules: grouping the server's skills into categories, the
// effect line, a skill's state, and the built-in tree shown when loading fails.

import skillTable from '../../../../server/content/skills.json';
import type { Skill } from '../../state/skills';
import { effectName, spelledOut } from '../../shared/displayNames';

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

/** "Effect: +10% Attack → +15%" and the like: the effect by its display name. */
export function effectLine(skill: Skill): string {
  const { type, value } = skill.effect;
  const percent = type.includes('percent');
  let line = `Effect: ${amount(value, skill.currentLevel, percent)} ${effectName(type)}`;
  if (!isMaxed(skill) && skill.currentLevel > 0) {
    line += ` → ${amount(value, skill.currentLevel + 1, percent)}`;
  }
  return line;
}

/**
 * The skills a skill needs first, by name: from the tree on the page, else the
 * built-in table, else the id spelt out in words.
 */
export function prerequisiteNames(skill: Skill, tree: readonly Skill[]): string[] {
  return skill.prerequisites.map(
    (id) =>
      tree.find((s) => s.id === id)?.name ??
      skillTable.skills.find((s) => s.id === id)?.name ??
      spelledOut(id),
  );
}

/** The trees of offline mode: the server's own table, kept in one shared file. */
export const builtInCategories: string[] = skillTable.categories;

/** The tree shown when the server's cannot be loaded: nothing spent. */
export function builtInSkills(): Skill[] {
  return skillTable.skills.map((row) => {
    const free = row.prerequisites.length === 0;
    return {
      ...structuredClone(row),
      currentLevel: 0,
      unlocked: free,
      canLearn: free,
    };
  });
}
