import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, expect, it, vi } from 'vitest';
import { apiClient } from '../../host/apiClient';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { LeaderboardScreen } from './LeaderboardScreen';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const show = () =>
  render(
    <MemoryRouter>
      <LeaderboardScreen />
    </MemoryRouter>,
  );
const rows = () => screen.getAllByTestId('rank-row');
const tab = (name: string) => fireEvent.click(screen.getByText(name, { selector: '[role=tab]' }));

const showOffline = () => {
  const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  const apiLog = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({ api_request: () => fail('HTTP 502 Bad Gateway') });
  apiClient.setToken('sample');
  show();
  return { warn, apiLog };
};

it('falls back to the sample: no badge at VIP 0, #47 only in the own card', async () => {
  const { warn, apiLog } = showOffline();
  expect(await screen.findByText('Experience Ranking')).toBeTruthy();
  await screen.findAllByTestId('rank-row');
  expect(warn).toHaveBeenCalledWith(
    'Leaderboard unavailable, showing the sample:',
    expect.anything(),
  );
  expect(apiLog).toHaveBeenCalled();
  expect(screen.getByText('Top 10 players sorted by level')).toBeTruthy();
  expect(screen.getByText(/sample rankings/)).toBeTruthy();
  const blade = rows()[8] as HTMLElement;
  expect(within(blade).getByText('BladeDancer')).toBeTruthy();
  expect(within(blade).queryByText(/VIP/)).toBeNull();
  expect(screen.getByText('#47')).toBeTruthy();
  expect(screen.queryByText('47')).toBeNull();
});

it('keeps the sample order under every tab, only the score changes', async () => {
  showOffline();
  await screen.findAllByTestId('rank-row');
  for (const [name, score] of [
    ['Battles', '450 Wins'],
    ['Quests', '89 Quests'],
    ['Resources', '0 Resources'],
  ] as const) {
    tab(name);
    await screen.findAllByTestId('rank-row');
    expect(rows()).toHaveLength(10);
    expect(within(rows()[0] as HTMLElement).getByText('DragonSlayer')).toBeTruthy();
    expect(within(rows()[0] as HTMLElement).getByText(score)).toBeTruthy();
  }
});

it("shows the server's ranking of the chosen tab and the player's own place", async () => {
  const entry = (rank: number, username: string, power: number) => ({
    rank,
    userId: String(rank),
    username,
    level: 2,
    totalExp: 600,
    archetype: null,
    vipLevel: 0,
    battlesWon: 1,
    questsCompleted: 0,
    resourcesGathered: 0,
    power,
  });
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/leaderboard?category=level': ok({
        category: 'level',
        entries: [entry(1, 'ada', 10)],
        own: entry(1, 'ada', 10),
      }),
      'GET /api/leaderboard?category=power': ok({
        category: 'power',
        entries: [entry(1, 'bram', 1234), entry(2, 'ada', 10)],
        own: entry(2, 'ada', 10),
      }),
    }),
  });
  apiClient.setToken('served');
  show();
  await screen.findAllByTestId('rank-row');
  expect(screen.getByText('Top 1 players sorted by level')).toBeTruthy();
  tab('Power');
  await screen.findByText('Power Ranking');
  await screen.findByText('1,234 Power');
  expect(rows().map((r) => within(r).getByText(/^(ada|bram)$/).textContent)).toEqual([
    'bram',
    'ada',
  ]);
  expect(within(rows()[0] as HTMLElement).getByText('Unknown')).toBeTruthy();
  expect(screen.getByText('#2')).toBeTruthy();
  expect(screen.getByText('Level 2 • 1 Wins')).toBeTruthy();
  expect(screen.queryByText(/sample rankings/)).toBeNull();
  expect(screen.getByRole('region', { name: 'Your Rank' })).toBeTruthy();
  expect(host.apiCalls().map(([, path]) => path)).toEqual([
    '/api/leaderboard?category=level',
    '/api/leaderboard?category=power',
  ]);
});
