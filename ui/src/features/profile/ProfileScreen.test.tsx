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
  expect(screen.getByText('1,500 / 2000 XP')).toBeTruthy();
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
  expect(await screen.findByText('0 / 0 XP')).toBeTruthy();
  expect(error).toHaveBeenCalledWith('Error', { description: 'Failed to load profile data' });
  expect(log).toHaveBeenCalledWith('Failed to load profile:', expect.anything());
  expect(screen.queryByText(/^VIP/)).toBeNull();
  expect(screen.getAllByText('Unknown')).toHaveLength(2); // archetype badge and join date
  expect(counter('Battles Won')).toBe('0');
});
