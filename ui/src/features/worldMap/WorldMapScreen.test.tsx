import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes, installFakeHost, ok } from '../../test/fakeHost';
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

beforeEach(() => {
  vi.useFakeTimers();
  toasts.length = 0;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/auth/me': ok({
        position_x: home.x,
        position_y: home.y,
        level: 2,
        hp: 80,
        maxHp: 100,
        archetype_id: 'runebound',
      }),
      'GET /api/mobs': ok([orc]),
    }),
  });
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

  it('selects an enemy, attacks it and counts the counter-attack', async () => {
    await open();
    fireEvent.click(canvas(), over(orc.position_x, orc.position_y));
    expect(screen.getByText('Enemy Details')).toBeTruthy();
    expect(description()).toContain('Selected enemy: Orc, Aggressive, level 4, 50 of 50 health');
    expect(screen.getByText('Will attack!')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Attack' }));
    // damage ⌊(10 + 4) × 1.0⌋ = 14; counter ⌊10 × 0.85⌋ = 8.
    expect(screen.getByText('You dealt 14 damage!')).toBeTruthy();
    expect(screen.getByText('36 / 50')).toBeTruthy();
    expect(hp()).toContain('72/100');
    expect(toasts.at(-1)).toEqual({
      title: 'Attack Landed!',
      description: 'Dealt 14 damage to Orc, took 8 damage',
      variant: undefined,
    });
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
