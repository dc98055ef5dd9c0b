import { describe, expect, it } from 'vitest';
import { effectName, rewardName, spelledOut, statName } from './displayNames';

describe('display names of internal keys', () => {
  it.each([
    [statName('atk'), 'Attack'],
    [statName('def'), 'Defense'],
    [statName('spd'), 'Speed'],
    [statName('int'), 'Intelligence'],
    [statName('fire_resist'), 'Fire Resist'],
    [effectName('atk_percent'), 'Attack'],
    [effectName('craft_speed_percent'), 'Crafting Time'],
    [effectName('crit_chance'), 'Critical Chance'],
    [effectName('rare_find_chance'), 'Rare Find Chance'],
    [effectName('lifesteal_percent'), 'Lifesteal'],
    [rewardName('gold'), 'Kelvaro Coins'],
    [rewardName('food'), 'Food'],
    [rewardName('gems'), 'Gems'],
    [rewardName('experience'), 'Hero XP'],
    [rewardName('honour_points'), 'Honour Points'],
    [spelledOut('maxHp'), 'Max Hp'],
  ])('%s', (shown, expected) => {
    expect(shown).toBe(expected);
  });

  it('never lets an underscore or a lower-case key through', () => {
    for (const key of ['atk_percent', 'a_b_c', 'x', 'spell_damage', 'all_stats_buff']) {
      for (const shown of [statName(key), effectName(key), rewardName(key)]) {
        expect(shown).not.toMatch(/_/);
        expect(shown.charAt(0)).toBe(shown.charAt(0).toUpperCase());
      }
    }
  });
});
