import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialBattlePassFields, useBattlePassStore } from '../../state/battlePassStore';
import { apiRoutes, installFakeHost, ok, type FakeHost, type Handler } from '../../test/fakeHost';
import { sidePanelRoutes } from '../../test/sidePanelRoutes';
import { BattlePassScreen } from './BattlePassScreen';
import { formatTimeLeft, rewardCellState, type TierView } from './battlePassModel';

const reward = (name: string, amount: number, icon: string) => ({ name, amount, icon });

const tierRecord = (tier: number, over: Record<string, unknown> = {}) => ({
  tier,
  xpRequired: (500 * tier * (tier - 1)) / 2,
  freeReward: reward('Kelvaro Coins', 250 * tier, 'coins'),
  premiumReward: reward('Gems', 50 * tier, 'gems'),
  freeClaimed: false,
  premiumClaimed: false,
  locked: tier > 2,
  ...over,
});

const season = (over: Record<string, unknown> = {}) => ({
  currentTier: 2,
  currentXp: 850,
  xpForNextTier: 1000,
  isPremium: false,
  seasonNumber: 20,
  seasonName: 'Season of Storms',
  timeRemaining: 90000,
  tiers: [tierRecord(1, { freeClaimed: true }), tierRecord(2), tierRecord(3)],
  challenges: [
    {
      id: 'resource_baron',
      name: 'Resource Baron',
      description: 'Collect resources',
      xpReward: 750,
      current: 12,
      target: 10,
      completed: true,
    },
  ],
  ...over,
});

let host: FakeHost;

function show(routes: Record<string, unknown>) {
  host = installFakeHost({ api_request: apiRoutes({ ...sidePanelRoutes(), ...routes }) });
  render(<BattlePassScreen />, { wrapper: MemoryRouter });
}

// Plain selectors: the side panel makes role queries over the whole page slow.
const tierCard = (n: number) => document.querySelector(`li[aria-label="Tier ${n}"]`) as HTMLElement;
const button = (scope: HTMLElement, text: string) =>
  within(scope).queryByText(text, { selector: 'button' });

beforeEach(() => {
  useBattlePassStore.setState(initialBattlePassFields());
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('time left', () => {
  it.each([
    [90000, '1 day, 1 hour'],
    [3660, '1 hour, 1 min'],
    [3900, '1 hour, 5 mins'],
    [59, '0 minute'],
    [172800, '2 days, 0 hour'],
    [1209600, '14 days, 0 hour'],
    [7320, '2 hours, 2 mins'],
    [120, '2 minutes'],
  ])('%i seconds read "%s"', (seconds, text) => {
    expect(formatTimeLeft(seconds)).toBe(text);
  });
});

describe('reward cell state', () => {
  const tier = (over: Partial<TierView> = {}): TierView => ({
    tier: 2,
    xpRequired: 500,
    freeReward: reward('Wood', 600, 'wood'),
    premiumReward: reward('Mana', 200, 'mana'),
    freeClaimed: false,
    premiumClaimed: false,
    locked: false,
    ...over,
  });
  it.each([
    ['reached free', tier(), 'free', 2, false, 'claim', 'pulseFree'],
    ['reached premium, no premium', tier(), 'premium', 2, false, 'premiumLocked', 'premiumTint'],
    ['reached premium, premium', tier(), 'premium', 2, true, 'claim', 'pulsePremium'],
    ['above the current tier, free', tier(), 'free', 1, false, null, 'plain'],
    ['above the current tier, premium', tier(), 'premium', 1, true, null, 'premiumTint'],
    ['locked free', tier({ locked: true }), 'free', 5, false, null, 'plain'],
    ['locked premium', tier({ locked: true }), 'premium', 5, true, null, 'plain'],
    ['claimed free', tier({ freeClaimed: true }), 'free', 2, false, null, 'claimed'],
    ['claimed premium', tier({ premiumClaimed: true }), 'premium', 2, true, null, 'claimed'],
    ['reached without a reward', tier({ freeReward: null }), 'free', 2, false, null, 'pulseFree'],
  ] as const)('%s', (_, t, track, currentTier, premium, button, frame) => {
    const state = rewardCellState(t, track, currentTier, premium);
    expect([state.button, state.frame]).toEqual([button, frame]);
  });
});

describe('the page', () => {
  it('claims one cell with a spinner and shows Claimed on that cell only', async () => {
    let release: (() => void) | undefined;
    const claimAnswer: Handler = () =>
      new Promise((resolve) => {
        release = () => resolve(ok({ success: true }));
      });
    show({
      'GET /api/economy/battle-pass': ok(season()),
      'POST /api/economy/battle-pass/claim/2': claimAnswer,
      'GET /api/kingdom': ok({ kingdom: {} }),
    });
    expect(await screen.findByText('Ends in 1 day, 1 hour')).toBeTruthy();
    expect(screen.getByText('850 / 1.0K Pass XP')).toBeTruthy();
    expect(button(tierCard(3), 'Claim')).toBeNull();
    expect(button(tierCard(3), 'Locked')).toBeNull();
    expect(within(tierCard(1)).getByText('Claimed')).toBeTruthy();
    expect(button(tierCard(2), 'Locked')).toBeTruthy();

    const claim = button(tierCard(2), 'Claim') as HTMLButtonElement;
    fireEvent.click(claim);
    expect(claim.disabled).toBe(true);
    await vi.waitFor(() => expect(release).toBeDefined());
    await act(async () => release?.());
    const call = host.calls.find((c) => c.args.endpoint === '/api/economy/battle-pass/claim/2');
    expect(JSON.parse(String(call?.args.body))).toEqual({ track: 'free' });
    expect(within(tierCard(2)).getAllByText('Claimed')).toHaveLength(1);
    expect(within(tierCard(1)).getAllByText('Claimed')).toHaveLength(1);
  });

  it('shows Claim on reached premium cells after the upgrade', async () => {
    show({
      'GET /api/economy/battle-pass': ok(season()),
      'POST /api/economy/battle-pass/upgrade': ok({ success: true }),
      'GET /api/kingdom': ok({ kingdom: {} }),
    });
    expect(button(await screen.findByLabelText('Tier 2'), 'Locked')).toBeTruthy();
    fireEvent.click(screen.getByText('Upgrade Now'));
    expect(await screen.findByText('Premium Active')).toBeTruthy();
    const claims = (n: number) =>
      within(tierCard(n)).queryAllByText('Claim', { selector: 'button' });
    expect(claims(1)).toHaveLength(1);
    expect(claims(2)).toHaveLength(2);
    expect(claims(3)).toHaveLength(0);
    expect(screen.queryByText('Upgrade to Premium')).toBeNull();
  });

  it('caps a challenge bar at 100 % and shows its figures', async () => {
    show({ 'GET /api/economy/battle-pass': ok(season()) });
    expect(await screen.findByText('12 / 10')).toBeTruthy();
    const bar = document.querySelector('[aria-label="Resource Baron progress"]');
    expect(bar?.getAttribute('aria-valuenow')).toBe('100');
  });

  it('shows a load failure with its fixed text, dismisses it and retries', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let calls = 0;
    show({
      'GET /api/economy/battle-pass': () => {
        calls += 1;
        if (calls === 1) throw new Error('');
        return ok(season());
      },
    });
    expect(await screen.findByText('Failed to load battle pass data')).toBeTruthy();
    expect(screen.getByText('No tiers available.')).toBeTruthy();
    expect(error).toHaveBeenCalled();
    fireEvent.click(screen.getByText('Dismiss'));
    expect(screen.queryByText('Failed to load battle pass data')).toBeNull();
    useBattlePassStore.setState({ error: 'failed' });
    fireEvent.click(await screen.findByText('Retry'));
    expect(await screen.findByText('Reward Tiers')).toBeTruthy();
    expect(screen.queryByText('failed')).toBeNull();
  });

  it("shows the server's refusal text in the banner", async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    show({
      'GET /api/economy/battle-pass': ok(season()),
      'POST /api/economy/battle-pass/upgrade': {
        success: false,
        data: null,
        error:
          'HTTP 400 Bad Request: {"error":"Not enough gems: the premium pass costs 1000 gems"}',
      },
    });
    fireEvent.click(await screen.findByText('Upgrade Now'));
    expect(
      await screen.findByText('Not enough gems: the premium pass costs 1000 gems'),
    ).toBeTruthy();
    expect(screen.getByText('Upgrade Now')).toBeTruthy();
  });

  it('shows the stored premium flag and the initial season before the load ends', () => {
    useBattlePassStore.setState({ isPremium: true });
    show({ 'GET /api/economy/battle-pass': () => new Promise(() => undefined) });
    // The load never ends here: what shows is the store as restored.
    expect(screen.getByText('Premium Active')).toBeTruthy();
    expect(screen.getByText('Premium', { selector: 'span' })).toBeTruthy();
    expect(screen.getByText('Ends in 14 days, 0 hour')).toBeTruthy();
    expect(screen.getByText('Season 3')).toBeTruthy();
    expect(screen.getByText('0 / 500 Pass XP')).toBeTruthy();
  });
});
