import { describe, expect, it } from 'vitest';
import { builtInSkills, effectLine, groupSkills, keepSelection, type Skill } from './skillModel';

const skill = (id: string, level: number): Skill => {
  const found = builtInSkills().find((s) => s.id === id);
  if (!found) throw new Error(`no skill ${id}`);
  return { ...found, currentLevel: level };
};

describe('the effect line', () => {
  it.each([
    ['warrior_strength', 2, 'Effect: +10% atk percent → +15%'],
    ['support_heal', 0, 'Effect: +0 heal'],
    ['crafting_efficiency', 1, 'Effect: -10% craft speed percent → -20%'],
    ['crafting_efficiency', 0, 'Effect: 0% craft speed percent'],
    ['support_resurrect', 1, 'Effect: +50 resurrect'],
  ])('%s at level %i reads %s', (id, level, line) => {
    expect(effectLine(skill(id, level))).toBe(line);
  });
});

describe('categories', () => {
  const skills = builtInSkills();

  it('follow the server order and drop empty ones', () => {
    const grouped = groupSkills(['gathering', 'empty', 'warrior'], skills);
    expect(grouped.map((c) => [c.id, c.name, c.skills.length])).toEqual([
      ['gathering', 'Gathering', 2],
      ['warrior', 'Warrior', 4],
    ]);
  });

  it('keep the selection while it exists, else move it to the first', () => {
    const grouped = groupSkills(['mage', 'warrior'], skills);
    expect(keepSelection('warrior', grouped)).toBe('warrior');
    expect(keepSelection('archer', grouped)).toBe('mage');
    expect(keepSelection('archer', [])).toBe('archer');
  });
});
