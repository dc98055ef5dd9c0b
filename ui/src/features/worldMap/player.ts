// The player's start data from the account record.

import { SPAWN } from './constants';
import type { MapPlayer } from './types';

const num = (v: unknown): number | undefined =>
  typeof v === 'number' && Number.isFinite(v) ? Math.trunc(v) : undefined;

/** Absent or null coordinates give the spawn point; absent or 0 level and health their defaults. */
export function playerFromAccount(answer: unknown, fallbackArchetype?: string): MapPlayer {
  const r = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<
    string,
    unknown
  >;
  const x = num(r.position_x);
  const y = num(r.position_y);
  const archetype =
    typeof r.archetype_id === 'string' && r.archetype_id ? r.archetype_id : fallbackArchetype;
  const player: MapPlayer = {
    x: x === undefined ? SPAWN.x : Math.min(499, Math.max(0, x)),
    y: y === undefined ? SPAWN.y : Math.min(499, Math.max(0, y)),
    level: num(r.level) || 1,
    hp: num(r.hp) || 100,
    maxHp: num(r.maxHp) || 100,
  };
  if (archetype) player.archetypeId = archetype;
  return player;
}
