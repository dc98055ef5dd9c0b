import { expect, it } from 'vitest';
import { SAMPLE_ENTRIES, rankingTitle, scoreText, type LeaderboardTab } from './leaderboardModel';

it('writes each tab its own score text', () => {
  const [top] = SAMPLE_ENTRIES;
  if (!top) throw new Error('the sample is empty');
  const served = { ...top, resourcesGathered: 1234567, power: 4200 };
  const cases: [LeaderboardTab, string, string][] = [
    ['level', 'Level 50', 'Level 50'],
    ['battles', '450 Wins', '450 Wins'],
    ['quests', '89 Quests', '89 Quests'],
    ['resources', '0 Resources', '1,234,567 Resources'],
    ['power', '0 Power', '4,200 Power'],
  ];
  for (const [tab, sample, server] of cases) {
    expect(scoreText(top, tab)).toBe(sample);
    expect(scoreText(served, tab)).toBe(server);
  }
  expect(rankingTitle('level')).toBe('Experience Ranking');
  expect(rankingTitle('battles')).toBe('Battles Ranking');
});
