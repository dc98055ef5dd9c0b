// Every page that stands sample data in for a server it cannot reach says so
// on the page, in the one banner, rather than passing the sample off as the
// player's own.
import { cleanup, render, screen } from '@testing-library/react';
import type { ComponentType } from 'react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { CombatScreen } from '../features/combat/CombatScreen';
import { InventoryScreen } from '../features/inventory/InventoryScreen';
import { LeaderboardScreen } from '../features/leaderboard/LeaderboardScreen';
import { ProfileScreen } from '../features/profile/ProfileScreen';
import { installFakeHost } from '../test/fakeHost';

vi.mock('../shared/toaster', () => ({
  error: vi.fn(),
  success: vi.fn(),
  info: vi.fn(),
  warning: vi.fn(),
  toast: vi.fn(),
}));

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const pages: [string, ComponentType, RegExp][] = [
  ['inventory', InventoryScreen, /sample items, not yours/],
  ['combat', CombatScreen, /your army is not shown/],
  ['leaderboard', LeaderboardScreen, /sample rankings/],
  ['profile', ProfileScreen, /these counters are not yours/],
];

it.each(pages)(
  'the %s page labels its stand-in data when no call is answered',
  async (_, Page, label) => {
    installFakeHost({
      api_request: () => {
        throw new Error('Request failed: Could not connect to server');
      },
    });
    render(<Page />, { wrapper: MemoryRouter });
    expect((await screen.findByTestId('offline-banner')).textContent).toMatch(label);
  },
);

it('the leaderboard does not call the sample rank the player rank', async () => {
  installFakeHost({
    api_request: () => {
      throw new Error('Request failed: Could not connect to server');
    },
  });
  render(<LeaderboardScreen />, { wrapper: MemoryRouter });
  expect(await screen.findByRole('region', { name: 'Sample Rank' })).toBeTruthy();
  expect(screen.queryByText('Your Rank')).toBeNull();
});
