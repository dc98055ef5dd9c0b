import { describe, expect, it } from 'vitest';
import { candidateSteps, enemyTick } from './enemyTick';
import { mob, openArea, sequence, world } from './testWorld';

const o = openArea(9);
const player = (x: number, y: number, hp = 100) => ({ x, y, hp, maxHp: 100, level: 1 });

describe('enemy tick', () => {
  it('an aggressive orthogonal neighbour strikes; a diagonal one does not', () => {
    const p = player(o.x + 4, o.y + 4);
    const s = world({
      player: p,
      mobs: [
        mob({ id: 'a', x: p.x + 1, y: p.y, behavior: 'aggressive', atk: 10, name: 'Orc' }),
        mob({ id: 'b', x: p.x + 1, y: p.y + 1, behavior: 'aggressive', atk: 10 }),
      ],
    });
    // 0.5 → damage ⌊10 × 1.0⌋ = 10; then 0.9 keeps the diagonal one still.
    const { state } = enemyTick(s, sequence(0.5, 0.9), 10_000);
    expect(state.player.hp).toBe(90);
    expect(state.log).toEqual(['Orc hit you for 10 damage!']);
    expect(state.mobs[0]).toMatchObject({ state: 'combat', lastStrikeAt: 10_000 });
    expect(state.mobs[1]).toBe(s.mobs[1]);
  });

  it('strikes again only after more than 2000 ms; uses 5 when attack is 0', () => {
    const p = player(o.x + 4, o.y + 4);
    const striker = mob({ x: p.x, y: p.y - 1, behavior: 'aggressive', atk: 0, lastStrikeAt: 1000 });
    const s = world({ player: p, mobs: [striker] });
    expect(enemyTick(s, sequence(0), 3000).state.player.hp).toBe(100);
    expect(enemyTick(s, sequence(0), 3001).state.player.hp).toBe(96); // ⌊5 × 0.8⌋
  });

  it('takes every occupancy test from the list as the tick began', () => {
    const p = player(o.x, o.y);
    // A at (4,4) moves right to (5,4); B at (6,4) moves left to (5,4): both
    // moves are allowed because (5,4) was free at the start. C at (3,4) tries
    // right into A's starting tile and is refused although A has left it.
    const a = mob({ id: 'a', x: o.x + 4, y: o.y + 4 });
    const b = mob({ id: 'b', x: o.x + 6, y: o.y + 4 });
    const c = mob({ id: 'c', x: o.x + 3, y: o.y + 4 });
    // Per enemy: 0.1 (moves) then the pick among up, down, left, right.
    const right = 0.8;
    const left = 0.6;
    const { state } = enemyTick(
      world({ player: p, mobs: [a, b, c] }),
      sequence(0.1, right, 0.1, left, 0.1, right),
      0,
    );
    expect(state.mobs.map((m) => [m.x - o.x, m.y - o.y, m.state])).toEqual([
      [5, 4, 'patrol'],
      [5, 4, 'patrol'],
      [3, 4, 'idle'],
    ]);
    expect(state.mobs[0]).toMatchObject({ position_x: o.x + 5, position_y: o.y + 4 });
  });

  it('never steps onto the player, marks enemies with no health dead and leaves the dead alone', () => {
    const p = player(o.x + 4, o.y + 4);
    const next = mob({ id: 'n', x: p.x - 1, y: p.y });
    const hurt = mob({ id: 'h', x: o.x, y: o.y, hp: 0 });
    const dead = mob({ id: 'd', x: o.x + 8, y: o.y, state: 'dead' });
    const { state } = enemyTick(
      world({ player: p, mobs: [next, hurt, dead] }),
      sequence(0.1, 0.8),
      0,
    );
    expect(state.mobs[0]).toBe(next);
    expect(state.mobs[1]?.state).toBe('dead');
    expect(state.mobs[2]).toBe(dead);
  });

  it('kills the player at 0 health: spawn point, full health, "You Died!"', () => {
    const p = player(o.x + 4, o.y + 4, 5);
    const s = world({
      player: p,
      origin: { x: 0, y: 0 },
      mobs: [mob({ x: p.x, y: p.y + 1, behavior: 'aggressive', atk: 10, name: 'Bear', level: 7 })],
    });
    const { state, toasts } = enemyTick(s, sequence(0.5), 0);
    expect(state.player).toMatchObject({ x: 250, y: 250, hp: 100 });
    expect(toasts).toEqual([
      { kind: 'error', title: 'You Died!', description: 'Killed by Bear (Lvl 7)' },
    ]);
    // The window follows the player home.
    expect(state.origin).toEqual({ x: 235, y: 235 });
  });
});

describe('chase candidates', () => {
  it.each([
    [
      'aggressive',
      { x: 3, y: 0 },
      [
        { x: 1, y: 0 },
        { x: 1, y: 0 },
      ],
    ],
    [
      'aggressive',
      { x: 2, y: -3 },
      [
        { x: 1, y: 0 },
        { x: 0, y: -1 },
        { x: 1, y: -1 },
      ],
    ],
    [
      'aggressive',
      { x: 4, y: 2 },
      [
        { x: 0, y: -1 },
        { x: 0, y: 1 },
        { x: -1, y: 0 },
        { x: 1, y: 0 },
      ],
    ],
    [
      'passive',
      { x: 2, y: 0 },
      [
        { x: 0, y: -1 },
        { x: 0, y: 1 },
        { x: -1, y: 0 },
        { x: 1, y: 0 },
      ],
    ],
  ])('%s enemy with the player at offset %o', (behavior, offset, steps) => {
    const m = mob({ x: 100, y: 100, behavior });
    expect(candidateSteps(m, { x: 100 + offset.x, y: 100 + offset.y })).toEqual(steps);
  });

  it.each([0, 0.5, 0.99])(
    'an aggressive enemy in line with the player closes in whichever step it picks (draw %s)',
    (pick) => {
      const p = player(o.x + 1, o.y + 4);
      const chaser = mob({ x: o.x + 4, y: o.y + 4, behavior: 'aggressive' });
      const { state } = enemyTick(world({ player: p, mobs: [chaser] }), sequence(0.1, pick), 0);
      expect(state.mobs[0]).toMatchObject({ x: o.x + 3, y: o.y + 4, state: 'patrol' });
    },
  );
});
