// The player's start data from the account record.

import type { Account } from '../../state/account';
import { SPAWN } from './constants';
import type { MapPlayer } from './types';

const whole = (v: number | undefined): number | undefined =>
  v === undefined ? undefined : Math.trunc(v);

/** Absent coordinates give the spawn point; absent or 0 level and health their defaults. */
export function playerFromAccount(account: Account, fallbackArchetype?: string): MapPlayer {
  const x = whole(account.position_x);
  const y = whole(account.position_y);
  const archetype = account.archetype_id || fallbackArchetype;
  const player: MapPlayer = {
    x: x === undefined ? SPAWN.x : Math.min(499, Math.max(0, x)),
    y: y === undefined ? SPAWN.y : Math.min(499, Math.max(0, y)),
    level: whole(account.level) || 1,
    hp: whole(account.hp) || 100,
    maxHp: whole(account.maxHp) || 100,
  };
  if (archetype) player.archetypeId = archetype;
  return player;
}
