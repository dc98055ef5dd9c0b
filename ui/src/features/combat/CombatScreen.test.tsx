import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes, fail, installFakeHost, ok, type FakeHost } from '../../test/fakeHost';
import { readQuantity, trainingNames, type CombatUnit } from './combatModel';
import { CombatScreen } from './CombatScreen';
import { useResourceStore } from '../../state/resourceStore';
import { serverKingdom } from '../../test/kingdomFixture';

type Rec = Record<string, unknown>;

const unit = (over: Partial<CombatUnit> = {}): CombatUnit => ({
  id: '1',
  type: 'knight',
  name: 'Knight 1',
  level: 1,
  count: 10,
  hp: 120,
  maxHp: 120,
  attack: 15,
  defense: 12,
  speed: 5,
  status: 'idle',
  ...over,
});

const battle = (over: Rec = {}): Rec => ({
  id: '7',
  name: 'Battle of Saltmarsh',
  round: 3,
  type: 'pve',
  status: 'active',
  playerUnits: [{ id: '1', name: 'Knight 1', type: 'knight', hp: 60, maxHp: 120 }],
  enemyUnits: [{ id: 'e1', name: 'Orc Brute', hp: 10, maxHp: 200 }],
  rewards: [],
  ...over,
});

let host: FakeHost;
let routes: Record<string, unknown>;

function start(extra: Record<string, unknown> = {}) {
  routes = {
    'GET /api/combat/units': ok({ data: [unit()], units: [unit()] }),
    'GET /api/combat/instances': ok({ data: [] }),
    'GET /api/combat/world-boss': ok({ data: [] }),
    ...extra,
  };
  host = installFakeHost({ api_request: (args) => apiRoutes(routes)(args) });
  render(<CombatScreen />, { wrapper: MemoryRouter });
}

const calls = (method: string, path: string) =>
  host.calls.filter(
    (c) => c.command === 'api_request' && c.args.method === method && c.args.endpoint === path,
  );
const bodies = (path: string) => calls('POST', path).map((c) => JSON.parse(String(c.args.body)));
const openTab = (name: string) => fireEvent.click(screen.getByRole('tab', { name }));

beforeEach(() => {
  // The side panel's sections ask for answers this fake host does not give.
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('training', () => {
  it('reads typed quantities as whole numbers within 1 to 100', () => {
    const cases: [string, number][] = [
      ['0', 1],
      ['-4', 1],
      ['abc', 1],
      ['', 1],
      ['250', 100],
      ['42', 42],
      ['7.9', 7],
    ];
    for (const [typed, held] of cases) expect(readQuantity(typed), typed).toBe(held);
  });

  it('numbers new units on from the army units of the same type', () => {
    const army = [unit({ type: 'mage' }), unit({ type: 'knight' }), unit({ type: 'mage' })];
    expect(trainingNames(army, 'mage', 3)).toEqual(['Mage 3', 'Mage 4', 'Mage 5']);
    expect(trainingNames([], 'healer', 1)).toEqual(['Healer 1']);
  });

  it('shows the cost of the chosen type and quantity, and the buttons stop at 1 and 100', async () => {
    start();
    await screen.findByText('Knight 1');
    const cost = screen.getByTestId('training-cost');
    expect(cost.textContent).toBe('CostKelvaro Coins: 100Food: 50');
    fireEvent.change(screen.getByRole('combobox', { name: 'Unit Type' }), {
      target: { value: 'healer' },
    });
    const field = screen.getByRole('spinbutton', { name: 'Quantity' });
    fireEvent.change(field, { target: { value: '10' } });
    expect(cost.textContent).toBe('CostKelvaro Coins: 1.3KFood: 450');
    fireEvent.click(screen.getByRole('button', { name: 'More' }));
    expect(field).toHaveProperty('value', '11');
    fireEvent.change(field, { target: { value: '100' } });
    fireEvent.click(screen.getByRole('button', { name: 'More' }));
    expect(field).toHaveProperty('value', '100');
    fireEvent.change(field, { target: { value: '1' } });
    fireEvent.click(screen.getByRole('button', { name: 'Fewer' }));
    expect(field).toHaveProperty('value', '1');
  });

  it('sends every unit of an order at once, then reports and reloads the army', async () => {
    const held: ((answer: unknown) => void)[] = [];
    start({
      'GET /api/combat/units': ok({
        data: [unit({ id: '1', type: 'mage' }), unit({ id: '2', type: 'mage' })],
        units: [unit()],
      }),
      'POST /api/combat/units/train': () => new Promise((resolve) => held.push(resolve)),
    });
    await screen.findAllByText('Knight 1');
    fireEvent.change(screen.getByRole('combobox', { name: 'Unit Type' }), {
      target: { value: 'mage' },
    });
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Quantity' }), {
      target: { value: '3' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Train Units' }));
    // All three are on their way before any has been answered.
    await waitFor(() => expect(held).toHaveLength(3));
    expect(bodies('/api/combat/units/train')).toEqual([
      { type: 'mage', name: 'Mage 3' },
      { type: 'mage', name: 'Mage 4' },
      { type: 'mage', name: 'Mage 5' },
    ]);
    expect(screen.getByRole('button', { name: 'Train Units' })).toHaveProperty('disabled', true);
    const before = calls('GET', '/api/combat/units').length;
    act(() => held.forEach((resolve) => resolve(ok({ success: true }))));
    expect(await screen.findByText('Successfully trained 3 mage(s)')).toBeTruthy();
    await waitFor(() => expect(calls('GET', '/api/combat/units').length).toBe(before + 1));
    expect(screen.getByRole('spinbutton', { name: 'Quantity' })).toHaveProperty('value', '1');
  });

  it('after a batch the server took only in part, says how much, and reloads the army, the side panel and the treasury', async () => {
    // Gold for three knights of four: the fourth order is refused.
    let n = 0;
    let army = [unit({ id: '1', name: 'Knight 1' })];
    const answerArmy = () =>
      ok({ data: army, units: army.map(({ type, count }) => ({ type, count })) });
    start({
      'GET /api/combat/units': () => answerArmy(),
      'POST /api/combat/units/train': () => {
        if (++n === 4)
          return fail('HTTP 400 Bad Request: {"error":"Not enough resources: missing 100 Gold"}');
        army = [...army, unit({ id: String(n + 1), name: `Knight ${n + 1}`, count: 1 })];
        return ok({ success: true });
      },
      'GET /api/kingdom': () => ok({ kingdom: { ...serverKingdom(), gold: 5 } }),
    });
    await screen.findByText('Knight 1');
    await waitFor(() => expect(screen.getByTestId('unit-row').textContent).toBe('Knights10'));
    fireEvent.change(screen.getByRole('spinbutton', { name: 'Quantity' }), {
      target: { value: '4' },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Train Units' }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Trained 3 of 4 knights — Not enough resources: missing 100 Gold',
    );
    expect(calls('POST', '/api/combat/units/train')).toHaveLength(4);
    expect(await screen.findByText('Knight 4')).toBeTruthy();
    await waitFor(() => expect(screen.getByTestId('unit-row').textContent).toBe('Knights13'));
    await waitFor(() => expect(useResourceStore.getState().resources.gold).toBe(5));
    expect(screen.queryByRole('status')).toBeNull();
    // The player may send the rest again as it stands.
    expect(screen.getByRole('spinbutton', { name: 'Quantity' })).toHaveProperty('value', '4');
  });

  it('names only the refusal when the one unit ordered is refused', async () => {
    start({
      'POST /api/combat/units/train': fail(
        'HTTP 400 Bad Request: {"error":"Not enough resources"}',
      ),
    });
    await screen.findByText('Knight 1');
    fireEvent.click(screen.getByRole('button', { name: 'Train Units' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Not enough resources');
  });
});

describe('messages', () => {
  it('clear together 3 s after the last of them was set', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let n = 0;
    start({
      'POST /api/combat/world-boss/attack': () =>
        ++n === 1 ? ok({ success: true }) : fail('HTTP 400 Bad Request: {"error":"Boss fell"}'),
      'GET /api/combat/world-boss': ok({
        data: [
          {
            id: '1',
            name: 'Frost Titan',
            level: 35,
            hp: 10,
            maxHp: 20,
            attack: 1,
            defense: 1,
            participants: 0,
            rewardPool: 5,
          },
        ],
      }),
    });
    openTab('World Boss');
    fireEvent.click(await screen.findByRole('button', { name: 'Attack Boss' }));
    await screen.findByText('Attack executed!');
    act(() => vi.advanceTimersByTime(2000));
    fireEvent.click(await screen.findByRole('button', { name: 'Attack Boss' }));
    await screen.findByText('Boss fell');
    expect(screen.getByText('Attack executed!')).toBeTruthy();
    act(() => vi.advanceTimersByTime(2900));
    expect(screen.getByText('Boss fell')).toBeTruthy();
    act(() => vi.advanceTimersByTime(200));
    expect(screen.queryByText('Boss fell')).toBeNull();
    expect(screen.queryByText('Attack executed!')).toBeNull();
  });
});

describe('deployment and battles', () => {
  it('offers only idle units and deploys the chosen ones in the chosen formation', async () => {
    start({
      'GET /api/combat/units': ok({
        data: [
          unit({ id: '1', name: 'Knight 1' }),
          unit({ id: '2', name: 'Archer 1', type: 'archer', status: 'deployed' }),
          unit({ id: '3', name: 'Knight 2' }),
        ],
      }),
      'POST /api/combat/deploy': ok({ success: true }),
    });
    await screen.findByText('Archer 1');
    openTab('Deploy');
    const deploy = screen.getByRole('button', { name: 'Deploy Units' });
    expect(deploy).toHaveProperty('disabled', true);
    expect(screen.queryByRole('button', { name: /Archer 1/ })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Swift Strike/ }));
    fireEvent.click(screen.getByRole('button', { name: /Knight 2/ }));
    expect(screen.getByText('1 units selected')).toBeTruthy();
    fireEvent.click(deploy);
    expect(await screen.findByText('Units deployed successfully')).toBeTruthy();
    expect(bodies('/api/combat/deploy')).toEqual([{ unitIds: ['3'], formation: 'speed' }]);
    expect(screen.getByText('0 units selected')).toBeTruthy();
  });

  it('orders actions on the selected battle and shows the answer with its rewards', async () => {
    start({
      'GET /api/combat/instances': ok({
        data: [
          battle(),
          battle({ id: '8', name: 'Battle of Thornfield', status: 'failed', round: 5 }),
        ],
      }),
      'POST /api/combat/instances/7/action': ok({
        data: battle({
          round: 4,
          status: 'completed',
          enemyUnits: [{ id: 'e1', name: 'Orc Brute', hp: 0, maxHp: 200 }],
          rewards: [{ type: 'gold', amount: 1250 }],
        }),
      }),
    });
    openTab('Active Combat');
    fireEvent.click(await screen.findByRole('button', { name: /Battle of Thornfield/ }));
    const detail = screen.getByTestId('selected-battle');
    expect(within(detail).queryByRole('button', { name: 'Attack' })).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: /Battle of Saltmarsh/ }));
    expect(screen.getByText('Round 3 • PVE')).toBeTruthy();
    fireEvent.click(
      within(screen.getByTestId('selected-battle')).getByRole('button', { name: 'Attack' }),
    );
    expect(await screen.findByText('Action executed: attack')).toBeTruthy();
    expect(bodies('/api/combat/instances/7/action')).toEqual([{ action: 'attack' }]);
    expect(screen.getByTestId('battle-rewards').textContent).toBe('RewardsKelvaro Coins: 1.3K');
    expect(
      within(screen.getByTestId('selected-battle')).queryByRole('button', { name: 'Attack' }),
    ).toBeNull();
  });
});

describe('world bosses', () => {
  it('shows "??" for an absent level and cannot attack a fallen boss', async () => {
    start({
      'GET /api/combat/world-boss': ok({
        data: [
          {
            id: '1',
            name: 'Vyrmax',
            hp: 0,
            maxHp: 50000,
            attack: 800,
            defense: 400,
            participants: 2,
            rewardPool: 100000,
          },
        ],
      }),
    });
    openTab('World Boss');
    const card = await screen.findByTestId('world-boss');
    expect(within(card).getByText('Level ?? World Boss')).toBeTruthy();
    expect(within(card).getByText('Reward Pool: 100.0K Kelvaro Coins')).toBeTruthy();
    expect(within(card).getByRole('button', { name: 'Attack Boss' })).toHaveProperty(
      'disabled',
      true,
    );
  });
});
