import { describe, expect, it } from 'vitest';
import { isPassable, terrainAt } from '../../shared/terrain';
import { stepPlayer, stopWalking, walkStep, walkToCoordinates, walkToTile } from './movement';
import { mob, openArea, shore, world } from './testWorld';

const at = (x: number, y: number) => ({ ...world().player, x, y });

describe('a single step', () => {
  const o = openArea(4);

  it('moves, explores radius 2 and clears the last attack', () => {
    const s = world({
      player: at(o.x, o.y),
      attackError: 'x',
      attackResult: { damage: 1, defeated: false },
    });
    const { state, toasts } = stepPlayer(s, 1, 0);
    expect(state.player).toMatchObject({ x: o.x + 1, y: o.y });
    expect(state.exploredCount).toBe(25);
    expect(state.attackError).toBeNull();
    expect(state.attackResult).toBeNull();
    expect(toasts).toEqual([]);
  });

  it('off the map does nothing and says nothing', () => {
    const s = world({ player: at(0, 0) });
    expect(stepPlayer(s, -1, 0)).toEqual({ state: s, toasts: [] });
  });

  it('refuses impassable terrain and live enemies, but walks over dead ones', () => {
    const { land } = shore();
    expect(stepPlayer(world({ player: at(land.x, land.y) }), 1, 0).toasts).toEqual([
      { kind: 'error', title: 'Blocked', description: 'That terrain is impassable' },
    ]);
    const blocked = world({ player: at(o.x, o.y), mobs: [mob({ x: o.x + 1, y: o.y })] });
    expect(stepPlayer(blocked, 1, 0).toasts[0]?.description).toBe(
      'An enemy blocks your path! Attack it first.',
    );
    const dead = world({
      player: at(o.x, o.y),
      mobs: [mob({ x: o.x + 1, y: o.y, state: 'dead' })],
    });
    expect(stepPlayer(dead, 1, 0).state.player.x).toBe(o.x + 1);
  });

  it('is ignored while walking', () => {
    const s = world({ player: at(o.x, o.y), walking: true, walkTarget: { x: 0, y: 0 } });
    expect(stepPlayer(s, 1, 0).state).toBe(s);
  });
});

describe('auto-walk', () => {
  const o = openArea(6);

  it('closes the horizontal gap first, then the vertical one', () => {
    let s = world({ player: at(o.x, o.y), walking: true, walkTarget: { x: o.x + 2, y: o.y + 2 } });
    const path = [];
    for (let i = 0; i < 5; i++) {
      const out = walkStep(s);
      s = out.state;
      path.push([s.player.x - o.x, s.player.y - o.y, out.toasts[0]?.title]);
    }
    expect(path).toEqual([
      [1, 0, undefined],
      [2, 0, undefined],
      [2, 1, undefined],
      [2, 2, undefined],
      [2, 2, 'Arrived'],
    ]);
    expect(s.walking).toBe(false);
    expect(s.walkTarget).toBeNull();
    expect(s.walkNote).toBe(`Auto-walk arrived at (${o.x + 2}, ${o.y + 2}).`);
  });

  it('goes vertically when the horizontal tile holds an enemy, diagonally when both are held', () => {
    const target = { x: o.x + 3, y: o.y + 3 };
    const oneBlocked = world({
      player: at(o.x, o.y),
      walking: true,
      walkTarget: target,
      mobs: [mob({ x: o.x + 1, y: o.y })],
    });
    expect(walkStep(oneBlocked).state.player).toMatchObject({ x: o.x, y: o.y + 1 });
    const bothBlocked = { ...oneBlocked, mobs: [...oneBlocked.mobs, mob({ x: o.x, y: o.y + 1 })] };
    expect(walkStep(bothBlocked).state.player).toMatchObject({ x: o.x + 1, y: o.y + 1 });
  });

  it('stops beside a live aggressive enemy, before an enemy in the way and at impassable terrain', () => {
    const walking = { player: at(o.x, o.y), walking: true, walkTarget: { x: o.x + 4, y: o.y } };
    const beside = walkStep(
      world({
        ...walking,
        mobs: [mob({ x: o.x, y: o.y + 1, behavior: 'aggressive', name: 'Orc' })],
      }),
    );
    expect(beside.state.walking).toBe(false);
    expect(beside.state.player).toMatchObject({ x: o.x, y: o.y });
    expect(beside.toasts[0]).toMatchObject({
      title: 'Auto-walk Stopped',
      description: 'Aggressive Orc detected!',
    });
    // The page keeps saying why the walk ended after the toast has gone.
    expect(beside.state.walkNote).toBe(
      `Auto-walk stopped: an aggressive Orc (Lvl 3) is next to you at (${o.x}, ${o.y + 1}).`,
    );

    // A diagonal neighbour is at distance 2: no stop.
    const diagonal = walkStep(
      world({ ...walking, mobs: [mob({ x: o.x + 1, y: o.y + 1, behavior: 'aggressive' })] }),
    );
    expect(diagonal.state.player.x).toBe(o.x + 1);

    const inTheWay = walkStep(world({ ...walking, mobs: [mob({ x: o.x + 1, y: o.y })] }));
    expect(inTheWay.toasts[0]).toMatchObject({
      title: 'Blocked',
      description: 'Enemy in the way!',
    });
    expect(inTheWay.state.walking).toBe(false);
    expect(inTheWay.state.walkNote).toBe(
      `Auto-walk stopped: Wolf (Lvl 3) stands in the way at (${o.x + 1}, ${o.y}).`,
    );

    const { land, blocked } = shore();
    const wall = walkStep(
      world({
        player: at(land.x, land.y),
        walking: true,
        walkTarget: { x: blocked.x + 5, y: land.y },
      }),
    );
    expect(wall.toasts[0]).toMatchObject({
      title: 'Blocked',
      description: 'Cannot reach destination',
    });
    expect(wall.state.player).toMatchObject(land);
    expect(wall.state.walkNote).toBe(
      `Auto-walk stopped: ${terrainAt(blocked.x, blocked.y)} at (${blocked.x}, ${blocked.y}) blocks the way (the walk does not go round obstacles).`,
    );
    // The Stop button says so too; a new walk or a step clears the note.
    expect(stopWalking(world(walking)).walkNote).toBe('Auto-walk stopped by you.');
    expect(walkToTile(wall.state, land.x, land.y).state.walkNote).toBeNull();
  });

  it('starts from a double-click unless the tile is impassable or held', () => {
    const { blocked } = shore();
    expect(walkToTile(world(), blocked.x, blocked.y).toasts[0]?.title).toBe('Cannot walk there');
    const held = world({ mobs: [mob({ x: o.x, y: o.y })] });
    expect(walkToTile(held, o.x, o.y).toasts[0]?.description).toBe('An enemy blocks your path!');
    const started = walkToTile(world({ walking: true, walkTarget: { x: 1, y: 1 } }), o.x, o.y);
    expect(started.state.walkTarget).toEqual(o);
    expect(started.toasts[0]).toEqual({
      kind: 'success',
      title: 'Auto-walk started',
      description: `Walking to (${o.x}, ${o.y})...`,
    });
  });

  it('starts from the coordinate fields, which do not look for enemies', () => {
    const held = world({ mobs: [mob({ x: o.x, y: o.y })] });
    expect(walkToCoordinates(held, `${o.x}abc`, ` ${o.y}`).state.walkTarget).toEqual(o);
    for (const [x, y] of [
      ['', '5'],
      ['-1', '5'],
      ['5', '500'],
    ] as const) {
      expect(walkToCoordinates(world(), x, y).toasts).toEqual([
        {
          kind: 'error',
          title: 'Invalid coordinates',
          description: 'Enter values between 0 and 499',
        },
      ]);
    }
    const { blocked } = shore();
    expect(
      walkToCoordinates(world(), String(blocked.x), String(blocked.y)).toasts[0]?.description,
    ).toBe('Target terrain is impassable');
    expect(isPassable(terrainAt(blocked.x, blocked.y))).toBe(false);
  });
});
