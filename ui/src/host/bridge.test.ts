import { afterEach, describe, expect, it, vi } from 'vitest';
import { invoke, listen } from './bridge';

describe('bridge', () => {
  afterEach(() => {
    delete window.__kelvaro;
  });

  it('passes named arguments and resolves with the result', async () => {
    const hostInvoke = vi.fn().mockResolvedValue({ status: 'checking' });
    window.__kelvaro = { invoke: hostInvoke, listen: vi.fn() };
    await expect(invoke('get_download_progress')).resolves.toEqual({ status: 'checking' });
    await invoke('skip_version', { version: '2.2.0' });
    expect(hostInvoke).toHaveBeenNthCalledWith(1, 'get_download_progress', {});
    expect(hostInvoke).toHaveBeenNthCalledWith(2, 'skip_version', { version: '2.2.0' });
  });

  it('rejects with the plain text of the host rejection', async () => {
    window.__kelvaro = {
      invoke: vi.fn().mockRejectedValue(new Error('command nope not found')),
      listen: vi.fn(),
    };
    await expect(invoke('nope')).rejects.toBe('command nope not found');
  });

  it('rejects clearly when no host is present', async () => {
    await expect(invoke('verify_integrity')).rejects.toBe('the Kelvaro host is not available');
    await expect(listen('update-available', () => undefined)).rejects.toBe(
      'the Kelvaro host is not available',
    );
  });
});
