import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useResourceStore } from '../../state/resourceStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { useResourcePoll } from './ResourceBar';
import { refreshResources } from './resourceRefresh';

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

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

  it('loads at once and then every 30 s while the frame is shown', async () => {
    vi.useFakeTimers();
    const host = installFakeHost({
      api_request: apiRoutes({ 'GET /api/kingdom': ok({ kingdom: { gold: 7 } }) }),
    });
    const loads = () => host.apiCalls().filter(([, path]) => path === '/api/kingdom').length;
    const { unmount } = renderHook(() => useResourcePoll());
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(loads()).toBe(1);
    expect(useResourceStore.getState().resources.gold).toBe(7);

    for (const [step, expected] of [
      [29_999, 1],
      [1, 2],
      [29_999, 2],
      [1, 3],
    ] as const) {
      await act(() => vi.advanceTimersByTimeAsync(step));
      expect(loads()).toBe(expected);
    }

    unmount();
    await act(() => vi.advanceTimersByTimeAsync(90_000));
    expect(loads()).toBe(3);
  });
});
