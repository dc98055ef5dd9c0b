import { cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAllianceStore } from '../../state/allianceStore';
import { initialKingdom, useKingdomStore } from '../../state/kingdomStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { AllianceCard } from './AllianceCard';
import { groupTitle, groupUnits } from './military';
import { MilitarySummary } from './MilitarySummary';
import { MiniMap } from './MiniMap';
import { accountPosition, cellMarks, liveEnemies } from './miniMapCells';

beforeEach(() => {
  useKingdomStore.setState({ kingdom: initialKingdom() });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('military summary', () => {
  it('groups by type in first-seen order, counting 0 or no count as 1', () => {
    expect(
      groupUnits([
        { type: 'knight', count: 5 },
        { type: 'knight', count: 0 },
        { type: 'mage' },
        { count: 2 },
      ]),
    ).toEqual([
      { type: 'knight', total: 6 },
      { type: 'mage', total: 1 },
      { type: 'unknown', total: 2 },
    ]);
    expect(groupUnits({ not: 'a list' })).toEqual([]);
    expect(['knight', 'war mage'].map(groupTitle)).toEqual(['Knights', 'War Mages']);
  });

  it('shows a row per group, or the empty state after a failure', async () => {
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/combat/units': ok({
          units: [{ type: 'knight', count: 5 }, { type: 'knight', count: 0 }, { type: 'mage' }],
        }),
      }),
    });
    render(<MilitarySummary />, { wrapper: MemoryRouter });
    const rows = await screen.findAllByTestId('unit-row');
    expect(rows.map((r) => r.textContent)).toEqual(['Knights6', 'Mages1']);
    expect(screen.getByRole('button', { name: 'View All Units' })).toBeTruthy();

    cleanup();
    installFakeHost({ api_request: apiRoutes({ 'GET /api/combat/units': fail('HTTP 500') }) });
    render(<MilitarySummary />, { wrapper: MemoryRouter });
    expect(await screen.findByText('No units trained yet')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Train Units' })).toBeTruthy();
  });
});

describe('mini map', () => {
  it('marks enemy cells red and the player cell blue, the player winning; skips the dead', () => {
    const enemies = liveEnemies([
      { x: 47, y: 61, state: 'idle' },
      { x: 120, y: 5, state: 'dead' },
      { x: 499, y: 499, state: 'patrol' },
    ]);
    expect(enemies).toEqual([
      { x: 47, y: 61 },
      { x: 499, y: 499 },
    ]);
    const marks = cellMarks({ x: 45, y: 67 }, enemies);
    expect([...marks]).toEqual([
      [6 * 50 + 4, 'player'],
      [49 * 50 + 49, 'enemy'],
    ]);
    expect(accountPosition({ position_x: 3 })).toBeNull();
  });

  it('puts the player at the kingdom position when the account has none', async () => {
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/auth/me': ok({ username: 'a' }),
        'GET /api/mobs': ok([]),
      }),
    });
    render(<MiniMap />, { wrapper: MemoryRouter });
    expect(screen.getByTestId('mini-map-loading')).toBeTruthy();
    expect(await screen.findByText('45 | 67')).toBeTruthy();
    expect(screen.getByTestId('mini-map-marker').style.left).toBe('9%');
  });
});

describe('alliance card', () => {
  it("shows the player's alliance, and the invitation once the answer says there is none", async () => {
    useAllianceStore.setState({ myAlliance: null });
    let inAlliance = true;
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/alliance/my': () =>
          ok({
            alliance: inAlliance
              ? { id: 7, name: 'Iron Pact', tag: 'IRON', member_count: 2, max_members: 20 }
              : null,
          }),
      }),
    });
    render(<AllianceCard />, { wrapper: MemoryRouter });
    expect(await screen.findByText('Iron Pact')).toBeTruthy();
    expect(screen.getByText('IRON')).toBeTruthy();
    expect(screen.getByText('2/20 Members')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'View Alliance' })).toBeTruthy();

    cleanup();
    inAlliance = false;
    render(<AllianceCard />, { wrapper: MemoryRouter });
    // The last known alliance shows at once, until the answer says otherwise.
    expect(screen.getByText('Iron Pact')).toBeTruthy();
    expect(await screen.findByText('You are not in an alliance')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Find Alliance' })).toBeTruthy();
  });
});
