import { describe, expect, it } from 'vitest';
import { applyPresence, insertMention, mentionCandidates, mentionQuery } from './mentions';

const users = [
  { id: '1', name: 'Ada', status: 'online' },
  { id: '2', name: 'Bob', status: 'away' },
  { id: '3', name: 'Adalbert', status: 'online' },
];

describe('mention suggestions', () => {
  it.each([
    ['hello @', ''],
    ['hello @ad', 'ad'],
    ['@bob_2', 'bob_2'],
    ['hello @ad ', null],
    ['hello', null],
  ])('the query of "%s" is %s', (input, query) => {
    expect(mentionQuery(input)).toBe(query);
  });

  it('lists the online names holding the query, ignoring case', () => {
    expect(mentionCandidates(users, '').map((u) => u.name)).toEqual(['Ada', 'Bob', 'Adalbert']);
    expect(mentionCandidates(users, 'AL').map((u) => u.name)).toEqual(['Adalbert']);
    expect(mentionCandidates(users, 'zz')).toEqual([]);
  });

  it('replaces the trailing @ and word characters with the chosen name', () => {
    expect(insertMention('hi @ad', 'Adalbert')).toBe('hi @Adalbert ');
    expect(insertMention('@', 'Bob')).toBe('@Bob ');
  });
});

describe('the online list', () => {
  it('follows users_online, user_joined and user_left', () => {
    let list = applyPresence([], {
      type: 'users_online',
      users: [{ userId: 1, username: 'Ada' }, { id: 2, name: 'Bob', status: 'away' }, {}],
    });
    expect(list).toEqual([
      { id: '1', name: 'Ada', status: 'online' },
      { id: '2', name: 'Bob', status: 'away' },
      { id: 'unknown', name: 'Unknown', status: 'online' },
    ]);
    expect(applyPresence(list, { type: 'users_online', users: 'nope' })).toBe(list);
    list = applyPresence(list, { type: 'user_joined', userId: 1, username: 'Ada' });
    expect(list).toHaveLength(3);
    list = applyPresence(list, { type: 'user_joined', userId: 4 });
    expect(list.at(-1)).toEqual({ id: '4', name: '4', status: 'online' });
    list = applyPresence(list, { type: 'user_left', userId: 2 });
    expect(list.map((u) => u.id)).toEqual(['1', 'unknown', '4']);
  });
});
