import { describe, expect, it } from 'vitest';
import type { Alliance } from '../../state/alliance';
import {
  canAfford,
  nameError,
  normaliseTag,
  parseAmount,
  roleKind,
  searchAlliances,
  tagError,
} from './allianceModel';

describe('creation rules', () => {
  it.each([
    ['ab', 'Name must be at least 3 characters'],
    ['abc', ''],
    ['  a', ''],
    ['n'.repeat(30), ''],
    ['n'.repeat(31), 'Name must be less than 30 characters'],
  ])('name %j gives %j', (name, error) => expect(nameError(name)).toBe(error));

  it.each([
    ['ab1', 'AB1', ''],
    ['iron', 'IRON', ''],
    ['AB', 'AB', 'Tag must be 3-4 characters'],
    ['ABCDE', 'ABCDE', 'Tag must be 3-4 characters'],
    ['AB-C', 'AB-C', 'Tag can only contain letters and numbers'],
    ['ÄBC', 'ÄBC', 'Tag can only contain letters and numbers'],
  ])('tag typed %j becomes %j with %j', (typed, tag, error) => {
    expect(normaliseTag(typed)).toBe(tag);
    expect(tagError(normaliseTag(typed))).toBe(error);
  });

  it('needs 1,000 gems', () => {
    expect(canAfford(999)).toBe(false);
    expect(canAfford(1000)).toBe(true);
  });
});

it.each([
  ['250', 250],
  ['12.7', 12],
  ['7abc', 7],
  ['0', null],
  ['-5', null],
  ['', null],
  ['abc', null],
])('reads the amount %j as %j', (text, amount) => expect(parseAmount(text)).toBe(amount));

it('finds alliances by name or tag regardless of case', () => {
  const alliance = (name: string, tag: string) => ({ name, tag }) as Alliance;
  const list = [alliance('Iron Pact', 'IRON'), alliance('Stone Guard', 'ABC')];
  expect(searchAlliances(list, 'abc').map((a) => a.name)).toEqual(['Stone Guard']);
  expect(searchAlliances(list, 'iron').map((a) => a.name)).toEqual(['Iron Pact']);
  expect(searchAlliances(list, '')).toHaveLength(2);
  expect(searchAlliances(list, 'zzz')).toEqual([]);
});

it('treats any role but leader and officer as a member', () => {
  expect(['leader', 'officer', 'recruit', ''].map(roleKind)).toEqual([
    'leader',
    'officer',
    'member',
    'member',
  ]);
});
