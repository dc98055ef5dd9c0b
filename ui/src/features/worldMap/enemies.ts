// Where the enemies come from: the server's list, or locally generated ones
// when the server has none to give.

import {
  DEMO_CANDIDATES,
  DEMO_CLEAR_HALF,
  DEMO_DRAWS,
  MAP_SIZE,
  MOB_TYPES,
  SPAWN,
} from './constants';
import { passableAt } from './rules';
import type { MapMob, MobBehavior, Random } from './types';

const pick = <T>(items: readonly T[], random: Random): T =>
  items[Math.min(items.length - 1, Math.floor(random() * items.length))] as T;

const DEMO_BEHAVIORS: readonly MobBehavior[] = ['passive', 'aggressive', 'defensive'];

/** Up to 300 enemies on passable tiles outside the square round the spawn point. */
export function generateDemoMobs(random: Random, now: number): MapMob[] {
  const mobs: MapMob[] = [];
  for (let i = 0; i < DEMO_CANDIDATES; i++) {
    const type = pick(MOB_TYPES, random);
    const level = Math.floor(30 * random()) + 1;
    const behavior = pick(DEMO_BEHAVIORS, random);
    let spot: { x: number; y: number } | null = null;
    for (let draw = 0; draw < DEMO_DRAWS && !spot; draw++) {
      const x = Math.floor(MAP_SIZE * random());
      const y = Math.floor(MAP_SIZE * random());
      const central =
        Math.abs(x - SPAWN.x) < DEMO_CLEAR_HALF && Math.abs(y - SPAWN.y) < DEMO_CLEAR_HALF;
      if (passableAt(x, y) && !central) spot = { x, y };
    }
    if (!spot) continue;
    const hp = 20 + 8 * level;
    mobs.push({
      id: `mob-${i}-${now}`,
      name: type.charAt(0).toUpperCase() + type.slice(1),
      type,
      level,
      x: spot.x,
      y: spot.y,
      position_x: spot.x,
      position_y: spot.y,
      hp,
      max_hp: hp,
      maxHp: hp,
      atk: 5 + 2 * level,
      behavior,
      state: 'idle',
      isDemo: true,
    });
  }
  return mobs;
}

type Rec = Record<string, unknown>;
const num = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) ? v : undefined;
const text = (v: unknown, fallback: string): string =>
  typeof v === 'string' ? v : v === undefined || v === null ? fallback : String(v);

/** One server enemy record, or null when it has no usable position. */
export function mobFromRecord(record: unknown): MapMob | null {
  if (typeof record !== 'object' || record === null) return null;
  const r = record as Rec;
  const x = num(r.position_x);
  const y = num(r.position_y);
  if (x === undefined || y === undefined) return null;
  const maxHp = num(r.max_hp) ?? 0;
  return {
    id: text(r.id, `${x},${y}`),
    name: text(r.name, 'Enemy'),
    type: text(r.type, ''),
    level: num(r.level) ?? 1,
    x: Math.trunc(x),
    y: Math.trunc(y),
    position_x: Math.trunc(x),
    position_y: Math.trunc(y),
    hp: num(r.hp) ?? maxHp,
    max_hp: maxHp,
    maxHp,
    atk: num(r.atk),
    behavior: text(r.behavior, 'passive'),
    state: text(r.state, 'idle'),
    isDemo: false,
  };
}

/**
 * The enemy list from the server's answer: its entries that have a position;
 * generated enemies when the answer is not a list or is empty.
 */
export function mobsFromAnswer(answer: unknown, random: Random, now: number): MapMob[] {
  if (!Array.isArray(answer) || answer.length === 0) return generateDemoMobs(random, now);
  return answer.map(mobFromRecord).filter((m): m is MapMob => m !== null);
}
