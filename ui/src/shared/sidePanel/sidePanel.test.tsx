import { cleanup, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialKingdom, useKingdomStore } from '../../state/kingdomStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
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
    const marks = cellMarks({ x: 45, y: 67 }, enemies ?? []);
    expect([...marks]).toEqual([
      [6 * 50 + 4, 'player'],
      [49 * 50 + 49, 'enemy'],
    ]);
    expect(liveEnemies({ error: 'x' })).toBeNull();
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
