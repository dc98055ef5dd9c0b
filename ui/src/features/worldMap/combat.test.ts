import { describe, expect, it } from 'vitest';
import { attackSelected, landBlow, refuseAttack, removeDefeated, startAttack } from './combat';
import { generateDemoMobs, mobsFromAnswer } from './enemies';
import { isPassable, terrainAt } from '../../shared/terrain';
import { mob, openArea, sequence, world } from './testWorld';

const o = openArea(3);
const player = { x: o.x + 1, y: o.y + 1, hp: 100, maxHp: 100, level: 5 };

describe('attacking the selected enemy', () => {
  it.each([
    [0, 16], // ⌊20 × 0.8⌋
    [0.999999, 23], // ⌊20 × 1.1999996⌋
  ])('with r = %d deals %i damage at level 5', (r, damage) => {
    const target = mob({ x: player.x + 1, y: player.y, hp: 500, max_hp: 500, atk: 0 });
    const out = attackSelected(
      world({ player, mobs: [target], selectedMob: { ...target } }),
      sequence(r),
    );
    expect(out.state.attackResult).toEqual({ damage, defeated: false });
    expect(out.state.selectedMob?.hp).toBe(500 - damage);
    expect(out.toasts).toEqual([
      { kind: 'success', title: 'Attack Landed!', description: `Dealt ${damage} damage to Wolf` },
    ]);
  });

  it('takes a counter-attack, logs it, and dies of it', () => {
    const target = mob({
      x: player.x,
      y: player.y - 1,
      hp: 500,
      max_hp: 500,
      atk: 200,
      name: 'Troll',
      level: 9,
    });
    const s = world({ player: { ...player, hp: 50 }, mobs: [target], selectedMob: { ...target } });
    // r: 0.5 for damage (20), 0 for the counter (⌊200 × 0.7⌋ = 140).
    const out = attackSelected(s, sequence(0.5, 0));
    expect(out.state.attackResult).toEqual({ damage: 20, defeated: false, mobDamage: 140 });
    // The death stays on the page: in the log and as the info card's notice.
    expect(out.state.log).toEqual([
      'You were killed by Troll (Lvl 9) and woke at the spawn point (250, 250).',
      'Troll counter-attacked for 140 damage!',
    ]);
    expect(out.state.death).toEqual({ name: 'Troll', level: 9 });
    expect(out.state.player).toMatchObject({ x: 250, y: 250, hp: 100 });
    expect(out.toasts.map((t) => t.title)).toEqual(['You Died!', 'Attack Landed!']);
    expect(out.toasts[1]?.description).toBe('Dealt 20 damage to Troll, took 140 damage');
  });

  it("lands the server's defeat with what it credited, and removes the enemy 1.5 s later", () => {
    const target = mob({ id: 'w', x: player.x - 1, y: player.y, hp: 10, atk: 50, level: 4 });
    const s = world({
      player,
      mobs: [target],
      selectedMob: { ...target },
      selectedTile: { x: target.x, y: target.y, kind: 'plains', explored: true },
    });
    const start = startAttack(s);
    expect(start.state.attacking).toBe(true);
    expect(start.target).toBe(target);
    const out = landBlow(start.state, target, {
      damage: 22,
      defeated: true,
      hp: 0,
      mobDamage: 0,
      rewards: { exp: 60, gold: 29 },
    });
    expect(out.state.attacking).toBe(false);
    expect(out.state.attackResult).toEqual({
      damage: 22,
      defeated: true,
      rewards: { exp: 60, gold: 29 },
    });
    expect(out.state.mobs[0]).toMatchObject({ hp: 0, state: 'dead' });
    expect(out.defeatedId).toBe('w');
    expect(out.toasts[0]?.description).toBe('Dealt 22 damage and defeated Wolf!');
    const later = removeDefeated(out.state, 'w', true);
    expect(later.mobs).toEqual([]);
    expect(later.selectedMob).toBeNull();
    expect(later.selectedTile).toBeNull();
  });

  it('credits nothing for a sample enemy', () => {
    const target = mob({ x: player.x - 1, y: player.y, hp: 10, isDemo: true });
    const out = attackSelected(
      world({ player, mobs: [target], selectedMob: { ...target } }),
      () => 0.5,
    );
    expect(out.state.attackResult).toEqual({ damage: 20, defeated: true, sample: true });
  });

  it("shows a refusal in the server's words; an enemy the server no longer has leaves the map", () => {
    const target = mob({ x: player.x + 1, y: player.y });
    const s = startAttack(world({ player, mobs: [target], selectedMob: { ...target } })).state;
    const gone = refuseAttack(s, target, 'Wolf has already been defeated', true);
    expect(gone.state).toMatchObject({
      attacking: false,
      attackResult: null,
      attackError: 'The attack was not made: Wolf has already been defeated',
    });
    expect(gone.state.mobs[0]?.state).toBe('dead');
    expect(gone.toasts).toEqual([
      { kind: 'error', title: 'Attack refused', description: 'Wolf has already been defeated' },
    ]);
    const unanswered = refuseAttack(s, target, 'the game server did not answer', false);
    expect(unanswered.state.mobs[0]).toBe(target);
  });

  it('refuses a diagonal neighbour, a dead or vanished enemy', () => {
    const diagonal = mob({ x: player.x + 1, y: player.y + 1 });
    const far = attackSelected(
      world({ player, mobs: [diagonal], selectedMob: { ...diagonal } }),
      sequence(0.5),
    );
    expect(far.state.attackError).toBe('Too far away! Move closer to attack.');
    expect(far.toasts).toEqual([
      { kind: 'error', title: 'Too far away', description: 'Move closer to the enemy to attack!' },
    ]);
    expect(far.state.mobs[0]).toBe(diagonal);

    const old = mob({ id: 'mob-1-100', x: player.x + 1, y: player.y });
    const reloaded = world({
      player,
      mobs: generateDemoMobs(sequence(0.3, 0.7), 200),
      selectedMob: old,
    });
    expect(attackSelected(reloaded, sequence(0.5)).state.attackError).toBe('Enemy not found');
  });
});

describe('enemy list', () => {
  it('generates up to 300 enemies on passable tiles away from the centre', () => {
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) - 1) / 2147483646;
    const mobs = generateDemoMobs(random, 42);
    expect(mobs.length).toBeGreaterThan(250);
    for (const m of mobs) {
      expect(isPassable(terrainAt(m.x, m.y))).toBe(true);
      expect(Math.abs(m.x - 250) < 20 && Math.abs(m.y - 250) < 20).toBe(false);
      expect(m.hp).toBe(20 + 8 * m.level);
      expect(m.atk).toBe(5 + 2 * m.level);
      expect(m.level).toBeGreaterThanOrEqual(1);
      expect(m.level).toBeLessThanOrEqual(30);
    }
    expect(mobs[0]?.id).toMatch(/^mob-\d+-42$/);
  });

  it('leaves out a candidate whose 50 draws all fall on barred tiles', () => {
    // Every draw lands on the spawn point, inside the cleared square.
    expect(generateDemoMobs(sequence(0.5), 0)).toEqual([]);
  });

  it('takes the server entries, and generates when the list is empty or there is none', () => {
    const answer = [
      {
        id: '7',
        name: 'Ember Wretch',
        type: 'wretch',
        level: 2,
        hp: 30,
        max_hp: 40,
        behavior: 'aggressive',
        state: 'idle',
        position_x: 10,
        position_y: 12,
      },
    ];
    const mobs = mobsFromAnswer(answer, sequence(0.3), 0);
    expect(mobs).toEqual([
      expect.objectContaining({
        id: '7',
        x: 10,
        y: 12,
        maxHp: 40,
        max_hp: 40,
        hp: 30,
        isDemo: false,
      }),
    ]);
    expect(mobsFromAnswer([], Math.random, 0).length).toBeGreaterThan(0);
    expect(mobsFromAnswer(null, Math.random, 0)[0]?.isDemo).toBe(true);
  });
});
