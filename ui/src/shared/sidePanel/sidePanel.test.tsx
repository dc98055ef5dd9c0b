import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAllianceStore } from '../../state/allianceStore';
import { initialKingdom, useKingdomStore } from '../../state/kingdomStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { AllianceCard } from './AllianceCard';
import { EventsList } from './EventsList';
import { waitText, worldEvents } from './worldEvents';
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

describe('events', () => {
  const boss = { id: '1', name: 'Ancient Dragon', hp: 400, maxHp: 1000, attack: 0, defense: 0 };
  const now = 1_000_000_000_000;

  it('are the world bosses: a standing one to join, a fallen one starting when it rises', () => {
    const events = worldEvents(
      [
        { ...boss, participants: 3, rewardPool: 0 },
        {
          ...boss,
          id: '2',
          name: 'Frost Giant',
          hp: 0,
          participants: 0,
          rewardPool: 0,
          respawnsAt: now + (2 * 60 + 15) * 60_000 + 30_000,
        },
        // Its time to rise has come: it stands again.
        {
          ...boss,
          id: '3',
          name: 'Risen',
          hp: 1000,
          participants: 0,
          rewardPool: 0,
          respawnsAt: now,
        },
      ],
      now,
    );
    expect(events.map((e) => [e.name, e.live, e.startsIn])).toEqual([
      ['Ancient Dragon', true, undefined],
      ['Frost Giant', false, '2h 15m'],
      ['Risen', true, undefined],
    ]);
    expect([waitText(59_000), waitText(45 * 60_000), waitText(-1)]).toEqual([
      'under 1m',
      '45m',
      'under 1m',
    ]);
  });

  it('"Join Battle" opens the world boss tab and "Prepare" the army; no boss, no event', async () => {
    installFakeHost({
      api_request: apiRoutes({
        'GET /api/combat/world-boss': ok({
          data: [
            { ...boss },
            { ...boss, id: '2', name: 'Frost Giant', hp: 0, respawnsAt: Date.now() + 3_600_000 },
          ],
        }),
      }),
    });
    function Combat() {
      const location = useLocation();
      return <p>combat tab {(location.state as { combatTab: string }).combatTab}</p>;
    }
    const page = (
      <MemoryRouter>
        <Routes>
          <Route path="/" element={<EventsList />} />
          <Route path="/combat" element={<Combat />} />
        </Routes>
      </MemoryRouter>
    );
    render(page);
    expect(await screen.findByText('Live now · 400 / 1,000 HP')).toBeTruthy();
    expect(screen.getByText(/Starts in (59m|1h 0m)/)).toBeTruthy();
    expect(screen.getAllByText('URGENT')).toHaveLength(1);
    fireEvent.click(screen.getByRole('button', { name: 'Join Battle: Ancient Dragon' }));
    expect(await screen.findByText('combat tab boss')).toBeTruthy();

    cleanup();
    render(page);
    fireEvent.click(await screen.findByRole('button', { name: 'Prepare: Frost Giant' }));
    expect(await screen.findByText('combat tab army')).toBeTruthy();

    cleanup();
    installFakeHost({ api_request: apiRoutes({ 'GET /api/combat/world-boss': ok({ data: [] }) }) });
    render(page);
    expect(await screen.findByText('No world events right now.')).toBeTruthy();
    expect(screen.queryByRole('button')).toBeNull();
  });
});
