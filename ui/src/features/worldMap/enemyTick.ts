// The enemies' turn, every 3 s. Each enemy's new state is worked out from the
// list as it stood when the tick began (its occupancy included), in list order.

import { CHASE_MAX, CHASE_MIN, STRIKE_COOLDOWN_MS } from './constants';
import { distance, isLive, onMap, passableAt, tileKey } from './rules';
import {
  addLogLine,
  follow,
  hurtPlayer,
  recordDeath,
  type Death,
  type Outcome,
  type WorldState,
} from './state';
import type { MapMob, MapToast, Point, Random } from './types';

const sign = (v: number): number => (v > 0 ? 1 : v < 0 ? -1 : 0);

const UNIT_STEPS: readonly Point[] = [
  { x: 0, y: -1 },
  { x: 0, y: 1 },
  { x: -1, y: 0 },
  { x: 1, y: 0 },
];

/** The steps an enemy may take: towards the player when an aggressive one is in chase range. */
export function candidateSteps(mob: MapMob, player: Point): Point[] {
  const d = distance(mob, player);
  if (mob.behavior === 'aggressive' && d >= CHASE_MIN && d <= CHASE_MAX) {
    const sx = sign(player.x - mob.x);
    const sy = sign(player.y - mob.y);
    return [
      { x: sx, y: 0 },
      { x: 0, y: sy },
      { x: sx, y: sy },
    ].filter((s) => s.x !== 0 || s.y !== 0);
  }
  return [...UNIT_STEPS];
}

export function enemyTick(state: WorldState, random: Random, now: number): Outcome {
  const start = state.mobs;
  // Tiles held by live enemies at the start of the tick. A step never stays on
  // its own tile, so any entry here is another enemy's.
  const held = new Set<string>();
  for (const m of start) if (isLive(m)) held.add(tileKey(m.x, m.y));

  let player = state.player;
  let log = state.log;
  const toasts: MapToast[] = [];
  let changed = false;
  let death: Death | undefined;

  const mobs = start.map((mob): MapMob => {
    if (mob.state === 'dead') return mob;
    if (mob.hp <= 0) {
      changed = true;
      return { ...mob, state: 'dead' };
    }
    const d = distance(mob, player);
    if (d === 1 && mob.behavior === 'aggressive') {
      const rested = mob.lastStrikeAt === undefined || now - mob.lastStrikeAt > STRIKE_COOLDOWN_MS;
      if (!rested) return mob;
      const damage = Math.floor((mob.atk || 5) * (0.8 + 0.4 * random()));
      const hurt = hurtPlayer(player, damage, mob);
      player = hurt.player;
      if (hurt.toast) toasts.push(hurt.toast);
      log = addLogLine(log, `${mob.name} hit you for ${damage} damage!`);
      if (hurt.death) death = hurt.death;
      changed = true;
      return { ...mob, lastStrikeAt: now, state: 'combat' };
    }
    if (random() > 0.3) return mob;
    const steps = candidateSteps(mob, player);
    if (steps.length === 0) return mob;
    const step = steps[Math.min(steps.length - 1, Math.floor(random() * steps.length))];
    if (!step) return mob;
    const x = mob.x + step.x;
    const y = mob.y + step.y;
    if (!onMap(x, y) || !passableAt(x, y) || held.has(tileKey(x, y))) return mob;
    if (x === player.x && y === player.y) return mob;
    changed = true;
    return { ...mob, x, y, position_x: x, position_y: y, state: 'patrol' };
  });

  if (!changed) return { state, toasts };
  const next = { ...state, mobs, player, log };
  return { state: follow(state, death ? recordDeath(next, death) : next), toasts };
}
