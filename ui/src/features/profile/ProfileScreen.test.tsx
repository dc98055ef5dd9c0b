import { cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, expect, it, vi } from 'vitest';
import { error } from '../../shared/toaster';
import { useAuthStore } from '../../state/authStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { ProfileScreen } from './ProfileScreen';

vi.mock('../../shared/toaster', () => ({ success: vi.fn(), error: vi.fn() }));

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const show = (user: { vipLevel: number; archetypeId?: string }) => {
  useAuthStore.setState({
    user: { id: 1, username: 'mira', email: 'm@x.test', ...user },
    isAuthenticated: true,
  });
  render(
    <MemoryRouter>
      <ProfileScreen />
    </MemoryRouter>,
  );
};
const counter = (label: string) =>
  screen
    .getAllByTestId('profile-counter')
    .find((c) => c.textContent?.endsWith(label))
    ?.textContent?.replace(label, '');

it('shows the level, experience, badges and the counters the server knows', async () => {
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/auth/me': ok({ level: 3, total_exp: 1500, created_at: '2026-01-05T10:00:00Z' }),
      'GET /api/exp/stats': ok({
        nextLevelExp: 500,
        expProgress: 40,
        totalStats: { battlesWon: 2, questsCompleted: 5, resourcesGathered: 12000 },
      }),
    }),
  });
  show({ vipLevel: 2, archetypeId: 'runebound' });
  expect(await screen.findByText('Level 3')).toBeTruthy();
  expect(screen.getByText('1,500 / 2000 Hero XP')).toBeTruthy();
  expect(document.querySelector('[role=progressbar]')?.getAttribute('aria-valuenow')).toBe('40');
  expect(screen.getByText('VIP 2')).toBeTruthy();
  expect(screen.getByText('Runebound')).toBeTruthy();
  expect(counter('Battles Won')).toBe('2');
  expect(counter('Enemies Defeated')).toBe('0');
  expect(counter('Quests Completed')).toBe('5');
  expect(counter('Resources Gathered')).toBe('12,000');
  expect(screen.getByText(new Date('2026-01-05T10:00:00Z').toLocaleDateString())).toBeTruthy();
});

it('without the account answer: the error toast, no VIP badge at tier 0, Unknown everywhere', async () => {
  const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({ api_request: () => fail('HTTP 500 boom') });
  show({ vipLevel: 0 });
  expect(await screen.findByText('0 / 0 Hero XP')).toBeTruthy();
  expect(error).toHaveBeenCalledWith('Error', { description: 'Failed to load profile data' });
  expect(log).toHaveBeenCalledWith('Failed to load profile:', expect.anything());
  expect(screen.queryByText(/^VIP/)).toBeNull();
  expect(screen.getAllByText('Unknown')).toHaveLength(2); // archetype badge and join date
  expect(counter('Battles Won')).toBe('0');
});

it('with only the stats failing: the account still shows, no error toast, counters at 0', async () => {
  vi.mocked(error).mockClear();
  const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/auth/me': ok({ level: 4, total_exp: 2300, created_at: '2026-02-01T10:00:00Z' }),
      'GET /api/exp/stats': fail('HTTP 500 Internal Server Error: {}'),
    }),
  });
  show({ vipLevel: 1, archetypeId: 'vanguard' });
  expect(await screen.findByText('Level 4')).toBeTruthy();
  // The level's span is not known without the stats: the default of 1000 stands.
  expect(screen.getByText('2,300 / 3300 Hero XP')).toBeTruthy();
  expect(document.querySelector('[role=progressbar]')?.getAttribute('aria-valuenow')).toBe('0');
  expect(screen.getByText(new Date('2026-02-01T10:00:00Z').toLocaleDateString())).toBeTruthy();
  expect(screen.getByText('Vanguard')).toBeTruthy();
  expect(counter('Battles Won')).toBe('0');
  expect(counter('Quests Completed')).toBe('0');
  expect(error).not.toHaveBeenCalled();
  expect(log).not.toHaveBeenCalledWith('Failed to load profile:', expect.anything());
});
