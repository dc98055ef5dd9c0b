import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { questStorageKey } from '../../state/questStorage';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { error as toastError } from '../../shared/toaster';
import { QuestsScreen } from './QuestsScreen';

vi.mock('../../shared/toaster', () => ({
  error: vi.fn(),
  success: vi.fn(),
  info: vi.fn(),
  warning: vi.fn(),
  toast: vi.fn(),
}));

beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

it('runs offline on the fallback quests and still accepts when the server refuses', async () => {
  const log = vi.spyOn(console, 'log').mockImplementation(() => undefined);
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({ api_request: () => fail('HTTP 500 boom') });
  render(<QuestsScreen />);

  expect(await screen.findByText('Offline Mode')).toBeTruthy();
  expect(log).toHaveBeenCalledWith('No quests from API or localStorage, using fallback quests');
  expect(screen.getByRole('tab', { name: 'Available (10)' })).toBeTruthy();

  const hunt = screen.getByRole('article', { name: 'Goblin Hunter' });
  fireEvent.click(within(hunt).getByRole('button', { name: /Accept/ }));
  expect(await screen.findByRole('tab', { name: 'Active (1)' })).toBeTruthy();
  expect(warn.mock.calls[0]?.[0]).toBe('API accept failed, using local fallback:');
  // It does not pass for an accept the server has.
  expect(toastError).toHaveBeenCalledWith('Could not send the accept to the server', {
    description: 'HTTP 500 boom. "Goblin Hunter" is kept on this computer only.',
  });
  const stored = JSON.parse(localStorage.getItem(questStorageKey) ?? 'null');
  expect(stored.active.map((q: { id: string; status: string }) => [q.id, q.status])).toEqual([
    ['kill_goblins_10_fallback', 'active'],
  ]);
});

it('shows server quests by status and completes a met one into the Completed tab', async () => {
  const met = {
    id: 'q1',
    name: 'First Harvest',
    description: 'Collect',
    type: 'story',
    difficulty: 1,
    rewards: { exp: 100, gold: 250, items: [] },
    objectives: [{ description: 'Collect resources', target: 50, current: 50 }],
    status: 'active',
  };
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/quests': ok({ quests: [met] }),
      'GET /api/quests/daily': ok({ quests: [] }),
      'GET /api/quests/weekly': fail('HTTP 500'),
      'POST /api/quests/q1/complete': ok({ success: true }),
    }),
  });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  render(<QuestsScreen />);

  fireEvent.click(await screen.findByRole('tab', { name: 'Active (1)' }));
  expect(screen.getByText('100%')).toBeTruthy();
  fireEvent.click(screen.getByRole('button', { name: 'Complete' }));
  fireEvent.click(await screen.findByRole('tab', { name: 'Completed (1)' }));
  expect(screen.getByText('Rewards Claimed')).toBeTruthy();
  expect(host.apiCalls().filter(([m]) => m === 'POST')).toHaveLength(1);
});

it('runs offline on a valid stored copy when the server fails or has no quests', async () => {
  const quest = (id: string, name: string, status: string) => ({
    id,
    name,
    description: 'Kept',
    type: 'story',
    difficulty: 1,
    rewards: { exp: 10, gold: 20, items: [] },
    objectives: [{ description: 'Do it', target: 5, current: 1 }],
    status,
  });
  const stored = {
    available: [quest('s1', 'Stored Errand', 'available')],
    active: [quest('s2', 'Stored March', 'active')],
    completed: [quest('s3', 'Stored Victory', 'completed')],
  };
  const cases = [
    { name: 'server fails', api: () => fail('HTTP 500 boom'), line: undefined },
    {
      name: 'server has none',
      api: apiRoutes({
        'GET /api/quests': ok({ quests: [] }),
        'GET /api/quests/daily': ok({ quests: [] }),
        'GET /api/quests/weekly': ok({ quests: [] }),
      }),
      line: 'No quests from API, using localStorage state',
    },
  ];
  for (const c of cases) {
    const log = vi.spyOn(console, 'log').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    localStorage.setItem(questStorageKey, JSON.stringify(stored));
    installFakeHost({ api_request: c.api });
    render(<QuestsScreen />);

    expect(await screen.findByText('Offline Mode'), c.name).toBeTruthy();
    expect(screen.getByRole('article', { name: 'Stored Errand' })).toBeTruthy();
    expect(screen.getByRole('tab', { name: 'Available (1)' })).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: 'Active (1)' }));
    expect(screen.getByRole('article', { name: 'Stored March' })).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: 'Completed (1)' }));
    expect(screen.getByText('Stored Victory')).toBeTruthy();
    if (c.line) expect(log).toHaveBeenCalledWith(c.line);
    cleanup();
    vi.restoreAllMocks();
  }
});
