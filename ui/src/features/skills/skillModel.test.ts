import { describe, expect, it } from 'vitest';
import {
  builtInSkills,
  effectLine,
  groupSkills,
  keepSelection,
  prerequisiteNames,
  type Skill,
} from './skillModel';

const skill = (id: string, level: number): Skill => {
  const found = builtInSkills().find((s) => s.id === id);
  if (!found) throw new Error(`no skill ${id}`);
  return { ...found, currentLevel: level };
};

describe('the effect line', () => {
  it.each([
    ['warrior_strength', 2, 'Effect: +10% Attack → +15%'],
    ['support_heal', 0, 'Effect: +0 Healing'],
    ['crafting_efficiency', 1, 'Effect: -10% Crafting Time → -20%'],
    ['crafting_efficiency', 0, 'Effect: 0% Crafting Time'],
    ['support_resurrect', 1, 'Effect: +50 Resurrect'],
  ])('%s at level %i reads %s', (id, level, line) => {
    expect(effectLine(skill(id, level))).toBe(line);
  });
});

describe('prerequisites', () => {
  it("read as the skills' names, from the tree shown, the built-in table, or spelt out", () => {
    const tree = builtInSkills().map((s) =>
      s.id === 'warrior_strength' ? { ...s, name: 'Might (server)' } : s,
    );
    const needy = {
      ...skill('warrior_berserk', 0),
      prerequisites: ['warrior_strength', 'mage_fireball', 'old_lost_skill'],
    };
    expect(prerequisiteNames(needy, tree)).toEqual([
      'Might (server)',
      'Fireball',
      'Old Lost Skill',
    ]);
    expect(prerequisiteNames(needy, [])[0]).toBe('Strength Training');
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
