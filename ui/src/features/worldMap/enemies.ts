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
import type { Mob } from '../../state/world';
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

/** One server enemy as the map holds it, with the map's defaults for what it lacks. */
export function mobFromRecord(mob: Mob): MapMob {
  const x = Math.trunc(mob.position_x);
  const y = Math.trunc(mob.position_y);
  const maxHp = mob.max_hp ?? 0;
  return {
    id: mob.id ?? `${mob.position_x},${mob.position_y}`,
    name: mob.name ?? 'Enemy',
    type: mob.type ?? '',
    level: mob.level ?? 1,
    x,
    y,
    position_x: x,
    position_y: y,
    hp: mob.hp ?? maxHp,
    max_hp: maxHp,
    maxHp,
    atk: mob.atk,
    behavior: mob.behavior ?? 'passive',
    state: mob.state ?? 'idle',
    isDemo: false,
  };
}

/**
 * The enemy list from the server's answer; generated enemies when there is no
 * answer (the call failed or was malformed) or the list is empty.
 */
export function mobsFromAnswer(
  answer: readonly Mob[] | null,
  random: Random,
  now: number,
): MapMob[] {
  if (!answer || answer.length === 0) return generateDemoMobs(random, now);
  return answer.map(mobFromRecord);
}
