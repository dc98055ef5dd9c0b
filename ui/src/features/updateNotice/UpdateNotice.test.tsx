import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { HostEvent } from '../../host/bridge';
import { UpdateNotice } from './UpdateNotice';
import { formatBytes, versionFromCheckResult } from './formatBytes';
import type { UpdaterBridge } from '../../host/updater';

const toasts = vi.hoisted(() => ({ success: vi.fn(), error: vi.fn() }));
vi.mock('sonner', () => ({ toast: toasts }));

const INFO = {
  version: '2.2.0',
  download_url: 'http://127.0.0.1/releases/k.exe',
  notes: 'Faster maps',
  file_size: null,
  release_date: null,
};

/** A host whose commands answer from a table and whose events the test fires. */
function fakeHost(answers: Record<string, unknown> = {}) {
  const handlers = new Map<string, (event: HostEvent) => void>();
  const unlistened: string[] = [];
  const invoke = vi.fn(async (command: string) => {
    const answer = answers[command];
    if (answer instanceof Error) throw answer.message;
    return answer;
  });
  const listen = vi.fn(async (event: string, handler: (event: HostEvent) => void) => {
    handlers.set(event, handler);
    return () => unlistened.push(event);
  });
  const fire = (event: string, payload: unknown) =>
    act(() => handlers.get(event)?.({ event, payload }));
  return { host: { invoke, listen } as unknown as UpdaterBridge, invoke, fire, unlistened };
}

async function flush() {
  await act(async () => {
    await Promise.resolve();
    await Promise.resolve();
  });
}

describe('formatBytes and the check result', () => {
  it.each([
    [0, '0 B'],
    [512, '512 B'],
    [1536, '1.5 KB'],
    [1048576, '1 MB'],
    [5 * 1024 ** 3 + 1024 ** 3 / 3, '5.33 GB'],
  ])('formats %d as %s', (bytes, text) => expect(formatBytes(bytes)).toBe(text));

  it.each([
    ['Update available: 2.2.0|http://x/k.exe', '2.2.0'],
    ['Update available:   3.0.0 |http://x', '3.0.0'],
    ['Update available: |http://x', null],
    ['No updates available', null],
  ])('reads the version of %j', (result, version) =>
    expect(versionFromCheckResult(result)).toBe(version),
  );
});

describe('UpdateNotice', () => {
  beforeEach(() => {
    vi.useFakeTimers();
    toasts.success.mockClear();
    toasts.error.mockClear();
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
  });
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.restoreAllMocks();
  });

  it('refreshes readiness at once and every minute, checks after five seconds, and stops on removal', async () => {
    const { host, invoke, unlistened } = fakeHost({
      is_update_ready: false,
      check_for_updates: 'Update available: 2.2.0|http://x/k.exe',
    });
    const asked = (command: string) => invoke.mock.calls.filter((c) => c[0] === command).length;
    const { unmount } = render(<UpdateNotice host={host} />);
    await flush();
    expect(invoke.mock.calls.map((c) => c[0])).toEqual(['is_update_ready']);

    // No check, and no toast, during the first five seconds.
    await act(() => vi.advanceTimersByTimeAsync(4999));
    expect(asked('check_for_updates')).toBe(0);
    expect(toasts.success).not.toHaveBeenCalled();
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(asked('check_for_updates')).toBe(1);
    expect(toasts.success).toHaveBeenCalledWith('Checking for Updates...', {
      description: 'Please wait...',
      duration: 2000,
    });
    expect(toasts.success).toHaveBeenCalledWith('Update Available!', {
      description: 'Version 2.2.0 is available. Downloading in background...',
      duration: 5000,
    });

    // Readiness again at 60 s and 120 s after the first drawing, not before.
    for (const [step, expected] of [
      [54_999, 1],
      [1, 2],
      [59_999, 2],
      [1, 3],
    ] as const) {
      await act(() => vi.advanceTimersByTimeAsync(step));
      expect(asked('is_update_ready')).toBe(expected);
    }
    expect(asked('check_for_updates')).toBe(1);

    unmount();
    await flush();
    expect(unlistened.sort()).toEqual(
      [
        'download-complete',
        'download-error',
        'download-progress',
        'update-available',
        'update-installing',
      ].sort(),
    );
    await act(() => vi.advanceTimersByTimeAsync(120000));
    expect(asked('is_update_ready')).toBe(3);
  });

  it.each<
    [string, unknown, 'success' | 'error', string, { description: string; duration?: number }]
  >([
    [
      'the latest version',
      'No updates available',
      'success',
      'No Updates',
      { description: 'You are running the latest version' },
    ],
    [
      'an offered version',
      'Update available: 2.2.0|http://x/k.exe',
      'success',
      'Update Available!',
      { description: 'Version 2.2.0 is available. Downloading in background...', duration: 5000 },
    ],
    [
      'a rejection',
      new Error('Server returned error: 404 Not Found'),
      'error',
      'Update Check Failed',
      { description: 'Server returned error: 404 Not Found' },
    ],
    [
      'an empty rejection',
      new Error(''),
      'error',
      'Update Check Failed',
      { description: 'Could not check for updates. Will retry automatically.' },
    ],
  ])('answers "Check Update" for %s', async (_name, answer, style, title, options) => {
    const { host, invoke } = fakeHost({ is_update_ready: false, check_for_updates: answer });
    render(<UpdateNotice host={host} />);
    await flush();
    fireEvent.click(screen.getByRole('button', { name: 'Check Update' }));
    await flush();
    expect(invoke).toHaveBeenCalledWith('check_for_updates');
    expect(toasts.success).toHaveBeenNthCalledWith(1, 'Checking for Updates...', {
      description: 'Please wait...',
      duration: 2000,
    });
    expect(toasts[style]).toHaveBeenLastCalledWith(title, options);
    expect(toasts.success.mock.calls.length + toasts.error.mock.calls.length).toBe(2);
  });

  it('walks from offer through progress to ready, install and its failure', async () => {
    const { host, invoke, fire } = fakeHost({
      is_update_ready: false,
      download_update: 'Download started',
      install_update: new Error("The installer's signature is not valid: altered"),
    });
    render(<UpdateNotice host={host} />);
    await flush();
    expect(screen.getByRole('button', { name: 'Check Update' })).toBeTruthy();

    fire('update-available', INFO);
    expect(screen.getByRole('heading', { name: 'Update Available' })).toBeTruthy();
    expect(screen.getByText('Version 2.2.0')).toBeTruthy();
    expect(screen.getByText('Faster maps')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Download Update' }));
    await flush();
    expect(invoke).toHaveBeenCalledWith('download_update');
    expect(
      (screen.getByRole('button', { name: 'Downloading...' }) as HTMLButtonElement).disabled,
    ).toBe(true);
    expect((screen.getByRole('button', { name: 'Later' }) as HTMLButtonElement).disabled).toBe(
      false,
    );

    fire('download-progress', {
      downloaded: 1536,
      total: 3072,
      percentage: 50.4,
      status: 'downloading',
    });
    expect(screen.getByText('50%')).toBeTruthy();
    expect(screen.getByText('1.5 KB / 3 KB')).toBeTruthy();

    fire('download-complete', INFO);
    expect(screen.getByRole('heading', { name: 'Update Ready!' })).toBeTruthy();
    expect(screen.queryByTestId('update-progress')).toBeNull();
    expect(toasts.success).toHaveBeenCalledWith('Update Ready', {
      description:
        'Version 2.2.0 is ready to install. Click "Update & Restart" when you\'re ready.',
      duration: 10000,
    });

    fireEvent.click(screen.getByRole('button', { name: 'Update & Restart' }));
    await flush();
    expect(invoke).toHaveBeenCalledWith('install_update');
    expect(toasts.error).toHaveBeenCalledWith('Installation Failed', {
      description: "The installer's signature is not valid: altered",
      duration: undefined,
    });
    expect(screen.getByRole('button', { name: 'Update & Restart' })).toBeTruthy();

    // Later leaves the small ready button in the panel's place.
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    fireEvent.click(screen.getByRole('button', { name: 'Update Ready' }));
    expect(screen.getByRole('heading', { name: 'Update Ready!' })).toBeTruthy();
  });

  it('keeps Skip disabled while a download runs, and enables it once the download completes', async () => {
    const answers: Record<string, unknown> = {
      is_update_ready: false,
      download_update: 'Download started',
    };
    const { host, invoke, fire } = fakeHost(answers);
    render(<UpdateNotice host={host} />);
    await flush();
    fire('update-available', INFO);
    fireEvent.click(screen.getByRole('button', { name: 'Download Update' }));
    await flush();

    // The minute's readiness refresh finds an installer while the download still runs.
    answers.is_update_ready = true;
    answers.get_update_info = INFO;
    await act(() => vi.advanceTimersByTimeAsync(60000));
    const skip = () => screen.getByRole('button', { name: 'Skip' }) as HTMLButtonElement;
    expect(screen.getByRole('heading', { name: 'Update Ready!' })).toBeTruthy();
    expect(skip().disabled).toBe(true);
    fireEvent.click(skip());
    await flush();
    expect(invoke).not.toHaveBeenCalledWith('skip_version', expect.anything());
    expect(
      (screen.getByRole('button', { name: 'Update & Restart' }) as HTMLButtonElement).disabled,
    ).toBe(false);

    fire('download-complete', INFO);
    expect(skip().disabled).toBe(false);
  });

  it('keeps the ready button in place when a later check announces the same version again', async () => {
    const { host, fire } = fakeHost({ is_update_ready: true, get_update_info: INFO });
    render(<UpdateNotice host={host} />);
    await flush();
    await flush();
    const button = screen.getByRole('button', { name: 'Update Ready' });

    fire('update-available', INFO);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByRole('button', { name: 'Update Ready' })).toBe(button);

    // A newer version is news: its card opens.
    fire('update-available', { ...INFO, version: '2.3.0' });
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(screen.getByText('Version 2.3.0')).toBeTruthy();
  });

  it('restores a ready installer on mount, draws no bar without progress, and skips', async () => {
    const { host, invoke, fire } = fakeHost({
      is_update_ready: true,
      get_update_info: INFO,
      skip_version: null,
    });
    render(<UpdateNotice host={host} />);
    await flush();
    await flush();
    expect(screen.getByRole('button', { name: 'Update Ready' })).toBeTruthy();

    fire('download-complete', INFO);
    fireEvent.click(screen.getByRole('button', { name: 'Update Ready' }));
    expect(screen.queryByTestId('update-progress')).toBeNull();

    fire('download-error', 'Download failed: HTTP 404 Not Found');
    expect(toasts.error).toHaveBeenCalledWith('Download Failed', {
      description: 'Download failed: HTTP 404 Not Found',
      duration: undefined,
    });

    fireEvent.click(screen.getByRole('button', { name: 'Skip' }));
    await flush();
    expect(invoke).toHaveBeenCalledWith('skip_version', { version: '2.2.0' });
    expect(toasts.success).toHaveBeenCalledWith('Update Skipped', {
      description: 'Version 2.2.0 will not be offered again',
      duration: undefined,
    });
    expect(screen.getByRole('button', { name: 'Check Update' })).toBeTruthy();
  });
});
