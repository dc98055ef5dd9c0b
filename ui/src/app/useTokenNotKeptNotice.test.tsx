import { act, renderHook } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { warning } from '../shared/toaster';
import { useAuthStore } from '../state/authStore';
import {
  TOKEN_NOT_KEPT_TEXT,
  TOKEN_NOT_KEPT_TITLE,
  useTokenNotKeptNotice,
} from './useTokenNotKeptNotice';

vi.mock('../shared/toaster', () => ({ warning: vi.fn() }));

describe('token not kept notice', () => {
  it('warns once when a sign-in could not be remembered', () => {
    renderHook(() => useTokenNotKeptNotice());
    act(() => useAuthStore.setState({ tokenKept: true }));
    expect(warning).not.toHaveBeenCalled();
    act(() => useAuthStore.setState({ tokenKept: false }));
    act(() => useAuthStore.setState({ user: null }));
    expect(warning).toHaveBeenCalledTimes(1);
    expect(warning).toHaveBeenCalledWith(TOKEN_NOT_KEPT_TITLE, {
      description: TOKEN_NOT_KEPT_TEXT,
    });
  });
});
