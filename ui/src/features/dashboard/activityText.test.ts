import { describe, expect, it } from 'vitest';
import type { ActivityEntry } from '../../state/activity';
import { timeAgo } from '../../shared/timeAgo';
import { activityText } from './activityText';

const entry = (fields: Partial<ActivityEntry>): ActivityEntry => ({
  id: '1',
  kind: 'collected',
  at: 0,
  ...fields,
});

describe('recent activity', () => {
  it.each([
    [
      { kind: 'collected', amounts: { food: 1500, gold: 604, wood: 0 } },
      'Resources collected: +604 Kelvaro Coins, +1.5K Food',
    ],
    [{ kind: 'building', subject: 'Farm', level: 1 }, 'Farm built'],
    [{ kind: 'building', subject: 'Castle', level: 3 }, 'Castle upgraded to Level 3'],
    [{ kind: 'battle', subject: 'Battle of the Ford', outcome: 'won' }, 'Won Battle of the Ford'],
    [{ kind: 'battle', subject: 'Battle of the Ford', outcome: 'lost' }, 'Lost Battle of the Ford'],
    [{ kind: 'quest', subject: 'First Steps' }, 'Quest completed: First Steps'],
    [
      { kind: 'boss', subject: 'Ancient Dragon', amount: 1234 },
      'Dealt 1,234 damage to Ancient Dragon',
    ],
    [
      { kind: 'boss', subject: 'Ancient Dragon', amount: 5, defeated: true },
      'Dealt 5 damage to Ancient Dragon and defeated it',
    ],
    [{ kind: 'alliance_joined', subject: 'Iron Pact' }, 'Alliance Joined: Iron Pact'],
  ])('%o reads %s', (fields, text) => {
    expect(activityText(entry(fields as Partial<ActivityEntry>))).toBe(text);
  });

  it.each([
    [0, 'Just now'],
    [59_999, 'Just now'],
    [60_000, '1 minute ago'],
    [59 * 60_000, '59 minutes ago'],
    [3_600_000, '1 hour ago'],
    [23 * 3_600_000 + 59 * 60_000, '23 hours ago'],
    [86_400_000, '1 day ago'],
    [3 * 86_400_000, '3 days ago'],
    [-5000, 'Just now'],
  ])('%i ms ago reads %s', (passed, text) => {
    expect(timeAgo(1_000_000_000_000 - passed, 1_000_000_000_000)).toBe(text);
  });
});
