// The player's attack on the selected enemy, and what it leaves behind.

import { distance } from './rules';
import {
  addLogLine,
  errorToast,
  follow,
  hurtPlayer,
  successToast,
  type Outcome,
  type WorldState,
} from './state';
import type { AttackResult, MapToast, Random } from './types';

export interface AttackOutcome extends Outcome {
  /** Set when the enemy fell: its id, to be removed from the list 1.5 s later. */
  defeatedId?: string;
}

/** Damage of one player attack: ⌊(10 + 2 × level) × (0.8 + 0.4 r)⌋. */
export const playerDamage = (level: number, random: Random): number =>
  Math.floor((10 + 2 * level) * (0.8 + 0.4 * random()));

export function attackSelected(state: WorldState, random: Random): AttackOutcome {
  const chosen = state.selectedMob;
  if (!chosen) return { state, toasts: [] };
  const mob = state.mobs.find((m) => m.id === chosen.id);
  if (!mob || mob.state === 'dead') {
    return { state: { ...state, attackError: 'Enemy not found' }, toasts: [] };
  }
  if (distance(mob, state.player) > 1) {
    return {
      state: { ...state, attackError: 'Too far away! Move closer to attack.' },
      toasts: [errorToast('Too far away', 'Move closer to the enemy to attack!')],
    };
  }

  const damage = playerDamage(state.player.level, random);
  const hp = Math.max(0, mob.hp - damage);
  const defeated = hp === 0;
  const counter = !defeated && mob.atk ? Math.floor(mob.atk * (0.7 + 0.3 * random())) : 0;
  const result: AttackResult = { damage, defeated };
  if (counter > 0) result.mobDamage = counter;
  if (defeated) {
    result.rewards = {
      exp: 15 * mob.level,
      gold: Math.floor(8 * mob.level * (0.8 + 0.4 * random())),
    };
  }

  const struck = { ...mob, hp, state: defeated ? 'dead' : 'combat' };
  let player = state.player;
  let log = state.log;
  const toasts: MapToast[] = [];
  if (counter > 0) {
    const hurt = hurtPlayer(player, counter, mob);
    player = hurt.player;
    if (hurt.toast) toasts.push(hurt.toast);
    log = addLogLine(log, `${mob.name} counter-attacked for ${counter} damage!`);
  }
  toasts.push(
    defeated
      ? successToast('Enemy Defeated!', `Dealt ${damage} damage and defeated ${mob.name}!`)
      : successToast(
          'Attack Landed!',
          `Dealt ${damage} damage to ${mob.name}${counter > 0 ? `, took ${counter} damage` : ''}`,
        ),
  );

  const next: WorldState = {
    ...state,
    mobs: state.mobs.map((m) => (m === mob ? struck : m)),
    player,
    log,
    selectedMob: chosen.id === mob.id ? { ...chosen, hp } : chosen,
    attacking: false,
    attackResult: result,
    attackError: null,
  };
  return { state: follow(state, next), toasts, defeatedId: defeated ? mob.id : undefined };
}

/** 1.5 s after a defeat: the enemy leaves the list; the selection goes if it was this enemy. */
export function removeDefeated(state: WorldState, id: string, wasSelected: boolean): WorldState {
  const mobs = state.mobs.filter((m) => m.id !== id);
  if (mobs.length === state.mobs.length && !wasSelected) return state;
  return wasSelected
    ? { ...state, mobs, selectedMob: null, selectedTile: null }
    : { ...state, mobs };
}
