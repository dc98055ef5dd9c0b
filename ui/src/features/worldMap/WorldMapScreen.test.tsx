import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes, fail, installFakeHost, ok, type FakeHost } from '../../test/fakeHost';
import { DESCRIPTION_SETTLE_MS } from './MapCanvas';
import { openArea } from './testWorld';
import { WorldMapScreen } from './WorldMapScreen';

const toasts = vi.hoisted(() => [] as { title: string; description?: string; variant?: string }[]);
vi.mock('../../shared/toaster', () => ({
  toast: (t: { title: string; description?: string; variant?: string }) => toasts.push(t),
}));

const o = openArea(6);
const home = { x: o.x + 2, y: o.y + 2 };
const orc = {
  id: 'orc-1',
  name: 'Orc',
  type: 'orc',
  level: 4,
  hp: 50,
  max_hp: 50,
  atk: 10,
  behavior: 'aggressive',
  state: 'idle',
  position_x: home.x + 1,
  position_y: home.y,
};

let host: FakeHost;
/** The fake server: the player's start data, the orc, and any further routes. */
function serve(routes: Record<string, unknown> = {}, hp = 80) {
  host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/auth/me': ok({
        position_x: home.x,
        position_y: home.y,
        level: 2,
        hp,
        maxHp: 100,
        archetype_id: 'runebound',
      }),
      'GET /api/mobs': ok([orc]),
      ...routes,
    }),
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  toasts.length = 0;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  serve();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function open() {
  render(<WorldMapScreen random={() => 0.5} />);
  expect(screen.getByText('Loading world map...')).toBeTruthy();
  await act(async () => undefined);
  expect(screen.getByTestId('position').textContent).toBe(`${home.x},${home.y}`);
}

const hp = () => screen.getByTestId('player-box').textContent;
const description = () => screen.getByTestId('map-description').textContent;

/** A pointer event's position over the middle of a tile at 100 % (33 px per tile). */
function over(x: number, y: number) {
  const [ox, oy] = (screen.getByTestId('map-area').dataset.origin ?? '').split(',').map(Number);
  return { clientX: (x - (ox ?? 0)) * 33 + 16, clientY: (y - (oy ?? 0)) * 33 + 16 };
}
const canvas = () => screen.getByRole('img', { name: 'World map' });

describe('world map screen', () => {
  it('loads the player and enemies, shows the hero picture and the enemy count', async () => {
    await open();
    expect(screen.getByText('(500x500) • 1 enemies')).toBeTruthy();
    expect(hp()).toContain('80/100');
    expect(hp()).toContain('Lvl 2');
    // 31 columns at 100 %, but only the 16 rows that fit 70 % of the 768 px
    // window; centred on the player.
    const area = screen.getByTestId('map-area');
    expect(area.dataset.window).toBe('31,16');
    expect(area.dataset.origin).toBe(`${home.x - 15},${home.y - 8}`);
    expect(screen.getByRole('img', { name: 'World map' })).toBeTruthy();
    expect(description()).toBe(`Your hero is at (${home.x}, ${home.y}). No tile selected.`);
  });

  it('a player standing next to an aggressive enemy is struck every 3 s', async () => {
    await open();
    await act(async () => vi.advanceTimersByTime(3000));
    expect(hp()).toContain('70/100');
    expect(screen.getByTestId('combat-log').textContent).toBe('Orc hit you for 10 damage!');
    await act(async () => vi.advanceTimersByTime(3000));
    expect(hp()).toContain('60/100');
  });

  it('steps on lower-case keys only, not from text fields, and restarts the enemy tick', async () => {
    await open();
    await act(async () => vi.advanceTimersByTime(2000));
    fireEvent.keyDown(window, { key: 'W' });
    fireEvent.keyDown(screen.getByPlaceholderText('X'), { key: 'w' });
    expect(screen.getByTestId('position').textContent).toBe(`${home.x},${home.y}`);
    fireEvent.keyDown(window, { key: 'w' });
    expect(screen.getByTestId('position').textContent).toBe(`${home.x},${home.y - 1}`);
    fireEvent.keyDown(window, { key: 's' });
    // Back beside the orc: 2 s after the move nothing has happened yet...
    await act(async () => vi.advanceTimersByTime(2000));
    expect(hp()).toContain('80/100');
    // ...and at 3 s it strikes.
    await act(async () => vi.advanceTimersByTime(1000));
    expect(hp()).toContain('70/100');
  });

  it('tells assistive technology where a walk ends, once the hero has stood still for a moment', async () => {
    await open();
    const at = (x: number, y: number) => `Your hero is at (${x}, ${y}). No tile selected.`;
    fireEvent.keyDown(window, { key: 'w' });
    await act(async () => vi.advanceTimersByTime(DESCRIPTION_SETTLE_MS - 100));
    fireEvent.keyDown(window, { key: 'w' });
    await act(async () => vi.advanceTimersByTime(DESCRIPTION_SETTLE_MS - 1));
    expect(description()).toBe(at(home.x, home.y));
    await act(async () => vi.advanceTimersByTime(1));
    expect(description()).toBe(at(home.x, home.y - 2));
  });

  it('selects an enemy and lands the blow the server decided, from where the hero stands', async () => {
    const sent: unknown[] = [];
    serve({
      'POST /api/mobs/orc-1/attack': (args: Record<string, unknown>) => {
        sent.push(JSON.parse(String(args.body)));
        return ok({ success: true, damage: 14, defeated: false, hp: 36, maxHp: 50, mobDamage: 8 });
      },
    });
    await open();
    fireEvent.click(canvas(), over(orc.position_x, orc.position_y));
    expect(screen.getByText('Enemy Details')).toBeTruthy();
    expect(description()).toContain('Selected enemy: Orc, Aggressive, level 4, 50 of 50 health');
    expect(screen.getByText('Will attack!')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Attack' }));
    expect(screen.getByText('Attacking...')).toBeTruthy();
    await act(async () => undefined);
    expect(sent).toEqual([{ x: home.x, y: home.y }]);
    expect(screen.getByText('You dealt 14 damage!')).toBeTruthy();
    expect(screen.getByText('36 / 50')).toBeTruthy();
    expect(hp()).toContain('72/100');
    expect(toasts.at(-1)).toEqual({
      title: 'Attack Landed!',
      description: 'Dealt 14 damage to Orc, took 8 damage',
      variant: undefined,
    });
  });

  it('picks the nearest enemy in view with E and attacks it with F, as the Attack button does', async () => {
    const sent: unknown[] = [];
    serve({
      'GET /api/mobs': ok([
        { ...orc, id: 'far-1', name: 'Wolf', position_x: home.x + 3, position_y: home.y },
        orc,
      ]),
      'POST /api/mobs/orc-1/attack': (args: Record<string, unknown>) => {
        sent.push(JSON.parse(String(args.body)));
        return ok({ success: true, damage: 14, defeated: false, hp: 36, maxHp: 50, mobDamage: 8 });
      },
    });
    await open();
    fireEvent.keyDown(window, { key: 'e' });
    expect(description()).toContain('Selected enemy: Orc');
    fireEvent.keyDown(window, { key: 'e' });
    expect(description()).toContain('Selected enemy: Wolf');
    fireEvent.keyDown(window, { key: 'e' });
    expect(description()).toContain('Selected enemy: Orc');
    fireEvent.keyDown(window, { key: 'f' });
    await act(async () => undefined);
    expect(sent).toEqual([{ x: home.x, y: home.y }]);
    expect(screen.getByText('You dealt 14 damage!')).toBeTruthy();
  });

  it("shows a victory's rewards as the server credited them and reloads the treasury", async () => {
    serve({
      'POST /api/mobs/orc-1/attack': ok({
        damage: 50,
        defeated: true,
        hp: 0,
        maxHp: 50,
        mobDamage: 0,
        rewards: { exp: 60, gold: 27 },
      }),
      'GET /api/kingdom': ok({ kingdom: { gold: 1527 } }),
    });
    await open();
    fireEvent.click(canvas(), over(orc.position_x, orc.position_y));
    fireEvent.click(screen.getByRole('button', { name: 'Attack' }));
    await act(async () => undefined);
    expect(screen.getByText('🎉 Enemy Defeated!')).toBeTruthy();
    expect(screen.getByText('+60 EXP')).toBeTruthy();
    expect(screen.getByText('+27 Kelvaro Coins')).toBeTruthy();
    expect(screen.getByText('(500x500) • 0 enemies')).toBeTruthy();
    expect(host.apiCalls().map(([m, e]) => `${String(m)} ${String(e)}`)).toContain(
      'GET /api/kingdom',
    );
  });

  it('says so when the server refuses the blow, and shows no rewards', async () => {
    serve({
      'POST /api/mobs/orc-1/attack': fail(
        'HTTP 409 Conflict: {"error":"Orc has already been defeated"}',
      ),
    });
    await open();
    fireEvent.click(canvas(), over(orc.position_x, orc.position_y));
    fireEvent.click(screen.getByRole('button', { name: 'Attack' }));
    await act(async () => undefined);
    expect(screen.getByText('The attack was not made: Orc has already been defeated')).toBeTruthy();
    expect(screen.queryByText('Attack Result:')).toBeNull();
    expect(screen.queryByText(/EXP/)).toBeNull();
    expect(screen.getByText('(500x500) • 0 enemies')).toBeTruthy();
    expect(toasts.at(-1)).toEqual({
      title: 'Attack refused',
      description: 'Orc has already been defeated',
      variant: 'destructive',
    });
  });

  it('a death is told in the log and the info card, not only in a toast', async () => {
    serve({}, 10);
    await open();
    await act(async () => vi.advanceTimersByTime(3000));
    expect(screen.getByTestId('position').textContent).toBe('250,250');
    expect(screen.getByTestId('combat-log').textContent).toContain(
      'You were killed by Orc (Lvl 4) and woke at the spawn point (250, 250).',
    );
    expect(screen.getByTestId('death-notice').textContent).toBe(
      'You diedKilled by Orc (Lvl 4). You are back at the spawn point with full health.',
    );
    // Still there long after the toast, until the hero moves.
    await act(async () => vi.advanceTimersByTime(30000));
    expect(screen.getByTestId('death-notice')).toBeTruthy();
    fireEvent.keyDown(window, { key: 'd' });
    expect(screen.queryByTestId('death-notice')).toBeNull();
  });

  it('maps clicks and double-clicks on the canvas to the tile under the pointer', async () => {
    await open();
    const target = { x: home.x - 2, y: home.y + 3 };
    fireEvent.click(canvas(), over(target.x, target.y));
    expect(screen.getByText('Tile Info')).toBeTruthy();
    expect(description()).toMatch(
      new RegExp(
        `^Your hero is at \\(${home.x}, ${home.y}\\)\\. Selected tile: \\(${target.x}, ${target.y}\\), \\w+, passable\\.$`,
      ),
    );
    // The tile's corner, not its middle: still that tile.
    const corner = over(target.x, target.y);
    fireEvent.doubleClick(canvas(), { clientX: corner.clientX - 16, clientY: corner.clientY + 16 });
    expect(toasts.at(-1)).toEqual({
      title: 'Auto-walk started',
      description: `Walking to (${target.x}, ${target.y})...`,
      variant: undefined,
    });
    // A double-click on the enemy is refused as a walk onto it.
    fireEvent.doubleClick(canvas(), over(orc.position_x, orc.position_y));
    expect(toasts.at(-1)?.description).toBe('An enemy blocks your path!');
  });
});
