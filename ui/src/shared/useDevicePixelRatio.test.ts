import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useDevicePixelRatio } from './useDevicePixelRatio';

/** A window whose ratio the test sets, with the resolution query it answers. */
function fakeScreen(initial: number) {
  let ratio = initial;
  const listeners = new Map<string, Set<() => void>>();
  vi.spyOn(window, 'devicePixelRatio', 'get').mockImplementation(() => ratio);
  window.matchMedia = ((media: string) => ({
    media,
    matches: media === `(resolution: ${ratio}dppx)`,
    addEventListener: (_: string, f: () => void) => {
      if (!listeners.has(media)) listeners.set(media, new Set());
      listeners.get(media)?.add(f);
    },
    removeEventListener: (_: string, f: () => void) => listeners.get(media)?.delete(f),
  })) as unknown as typeof window.matchMedia;
  return {
    /** Changes the ratio; the query for the old one reports it stopped matching. */
    scaleTo(next: number) {
      const old = `(resolution: ${ratio}dppx)`;
      ratio = next;
      for (const f of [...(listeners.get(old) ?? [])]) f();
    },
    watched: () => [...listeners].filter(([, set]) => set.size > 0).map(([m]) => m),
  };
}

describe('useDevicePixelRatio', () => {
  afterEach(() => vi.restoreAllMocks());

  it('follows the ratio as the window moves between scales, watching only the present one', () => {
    const screen = fakeScreen(1);
    const { result, unmount } = renderHook(() => useDevicePixelRatio());
    expect(result.current).toBe(1);
    act(() => screen.scaleTo(2));
    expect(result.current).toBe(2);
    act(() => screen.scaleTo(1.5));
    expect(result.current).toBe(1.5);
    expect(screen.watched()).toEqual(['(resolution: 1.5dppx)']);
    unmount();
    expect(screen.watched()).toEqual([]);
  });
});
