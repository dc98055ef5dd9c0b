import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { questStorageKey } from '../../state/questStorage';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { QuestsScreen } from './QuestsScreen';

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
