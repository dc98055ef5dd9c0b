import { afterEach, describe, expect, it, vi } from 'vitest';
import { useResourceStore } from '../../state/resourceStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { refreshResources } from './resourceRefresh';

afterEach(() => vi.restoreAllMocks());

describe('resource refresh', () => {
  it.each([
    ['a failed call', fail('HTTP 500 Internal Server Error: {}'), true],
    ['an answer without a kingdom', ok({}), false],
  ])('keeps the store on %s (logged: %s)', async (_name, answer, logged) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': answer }) });
    const before = useResourceStore.getState();
    await expect(refreshResources()).resolves.toBeUndefined();
    expect(useResourceStore.getState()).toBe(before);
    expect(log.mock.calls.some(([line]) => line === 'Failed to fetch resources:')).toBe(logged);
  });
});
