import { describe, expect, it } from 'vitest';
import { ApiError } from '../host/apiClient';
import { readSession } from './account';

const answer = (user: Record<string, unknown>) => ({ token: 't0k', user });

describe('a sign-in answer', () => {
  it('gives the token and the player, a missing member read as empty', () => {
    expect(readSession(answer({ id: 4, username: 'ada', vip_tier: 2 }), true)).toEqual({
      token: 't0k',
      user: { id: 4, username: 'ada', email: '', vipLevel: 2 },
    });
  });

  it.each([
    ['a record as the name', { id: 4, username: { first: 'ada' } }],
    ['a list as the mail', { id: 4, username: 'ada', email: ['a@b.test'] }],
    ['a record as the id', { id: { n: 4 }, username: 'ada' }],
    ['true as the name', { id: 4, username: true }],
  ])('is refused with %s, never shown as "[object Object]"', (_, user) => {
    expect(() => readSession(answer(user), true)).toThrow(ApiError);
  });
});
