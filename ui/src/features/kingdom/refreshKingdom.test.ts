import { afterEach, describe, expect, it, vi } from 'vitest';
import { initialKingdom, useKingdomStore } from '../../state/kingdomStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { serverKingdom } from '../../test/kingdomFixture';
import { refreshKingdom } from './refreshKingdom';

afterEach(() => vi.restoreAllMocks());

describe('refreshKingdom', () => {
  it.each([
    ['a failed call', fail('HTTP 500 Internal Server Error: {}')],
    ['an answer without a kingdom', ok({})],
    ['a kingdom without a building list', ok({ kingdom: serverKingdom({ buildings: null }) })],
  ])('never throws, changes nothing and logs on %s', async (_name, answer) => {
    useKingdomStore.setState({ kingdom: initialKingdom() });
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': answer }) });
    const before = useKingdomStore.getState().kingdom;
    await expect(refreshKingdom()).resolves.toBeUndefined();
    expect(useKingdomStore.getState().kingdom).toBe(before);
    expect(log).toHaveBeenCalledWith('Failed to load kingdom data:', expect.anything());
  });
});
