import { renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { warning } from '../shared/toaster';
import { ROLLED_BACK_TITLE, useStartReport } from './useStartReport';

vi.mock('../shared/toaster', () => ({ warning: vi.fn() }));

describe('start report', () => {
  it.each([
    ['a rolled-back update', 'The update to 2.2.0 could not start, so Kelvaro went back to 2.1.0'],
    ['a plain start', null],
  ])('reports the start once and tells %s', async (_, notice) => {
    vi.mocked(warning).mockClear();
    const report = vi.fn(() => Promise.resolve(notice));
    const { rerender } = renderHook(() => useStartReport(report));
    rerender();
    await waitFor(() => expect(report).toHaveBeenCalledTimes(1));
    await Promise.resolve();
    if (notice) {
      await waitFor(() =>
        expect(warning).toHaveBeenCalledWith(ROLLED_BACK_TITLE, { description: notice }),
      );
    }
    expect(warning).toHaveBeenCalledTimes(notice ? 1 : 0);
  });
});
