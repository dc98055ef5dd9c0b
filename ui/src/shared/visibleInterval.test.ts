import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { everyWhileVisible } from './visibleInterval';

let visibility: DocumentVisibilityState = 'visible';
function show(state: DocumentVisibilityState) {
  visibility = state;
  document.dispatchEvent(new Event('visibilitychange'));
}

beforeEach(() => {
  vi.useFakeTimers();
  visibility = 'visible';
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => visibility);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('everyWhileVisible', () => {
  it('ticks once a period while visible', () => {
    const tick = vi.fn();
    const stop = everyWhileVisible(tick, 5000);
    vi.advanceTimersByTime(4999);
    expect(tick).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(tick).toHaveBeenCalledTimes(1);
    stop();
    vi.advanceTimersByTime(60_000);
    expect(tick).toHaveBeenCalledTimes(1);
  });

  it('rests while hidden and catches up at once when shown after a whole period', () => {
    const tick = vi.fn();
    everyWhileVisible(tick, 5000);
    vi.advanceTimersByTime(2000);
    show('hidden');
    vi.advanceTimersByTime(60_000);
    expect(tick).not.toHaveBeenCalled();
    show('visible');
    expect(tick).toHaveBeenCalledTimes(1);
    // The period starts anew from the catch-up.
    vi.advanceTimersByTime(4999);
    expect(tick).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(1);
    expect(tick).toHaveBeenCalledTimes(2);
  });

  it('does not tick on showing again before a period has passed', () => {
    const tick = vi.fn();
    everyWhileVisible(tick, 5000);
    vi.advanceTimersByTime(1000);
    show('hidden');
    vi.advanceTimersByTime(3999);
    show('visible');
    expect(tick).not.toHaveBeenCalled();
    vi.advanceTimersByTime(5000);
    expect(tick).toHaveBeenCalledTimes(1);
  });

  it('starts resting when the window is hidden from the start, and stops listening when stopped', () => {
    visibility = 'hidden';
    const tick = vi.fn();
    const stop = everyWhileVisible(tick, 1000);
    vi.advanceTimersByTime(10_000);
    expect(tick).not.toHaveBeenCalled();
    stop();
    show('visible');
    vi.advanceTimersByTime(10_000);
    expect(tick).not.toHaveBeenCalled();
  });
});
