// The player's attack on the selected enemy, and what it leaves behind. A blow
// against one of the server's enemies is decided by the server (the screen
// asks it and lands the answer here); only locally generated sample enemies
// are fought with the page's own figures, and they pay nothing.

import { distance } from './rules';
import {
  addLogLine,
  errorToast,
  follow,
  hurtPlayer,
  recordDeath,
  successToast,
  type Outcome,
  type WorldState,
} from './state';
import type { AttackResult, MapMob, MapToast, Random } from './types';

export interface AttackOutcome extends Outcome {
  /** Set when the enemy fell: its id, to be removed from the list 1.5 s later. */
  defeatedId?: string;
}

/** One blow's figures: the server's, or the page's own for a sample enemy. */
export interface Blow {
  damage: number;
  defeated: boolean;
  /** The enemy's health after the blow. */
  hp: number;
  /** Its counter-attack, 0 when none. */
  mobDamage: number;
  /** What the server credited for the defeat; never set for a sample enemy. */
  rewards?: { exp: number; gold: number };
}

/** Damage of one player attack: ⌊(10 + 2 × level) × (0.8 + 0.4 r)⌋. */
export const playerDamage = (level: number, random: Random): number =>
  Math.floor((10 + 2 * level) * (0.8 + 0.4 * random()));

/**
 * The checks before a blow (the enemy still there and alive, at most one tile
 * away) and the attacking flag. `target` is the enemy to strike when the blow
 * may go ahead.
 */
export function startAttack(state: WorldState): Outcome & { target?: MapMob } {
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
  return {
    state: { ...state, attacking: true, attackResult: null, attackError: null },
    toasts: [],
    target: mob,
  };
}

/** A sample enemy's blow, worked out on the page: it credits nothing. */
export function sampleBlow(mob: MapMob, level: number, random: Random): Blow {
  const damage = playerDamage(level, random);
  const hp = Math.max(0, mob.hp - damage);
  const defeated = hp === 0;
  const mobDamage = !defeated && mob.atk ? Math.floor(mob.atk * (0.7 + 0.3 * random())) : 0;
  return { damage, defeated, hp, mobDamage };
}

/** Lands a blow on the enemy `target`: its health, the counter-attack, the texts. */
export function landBlow(state: WorldState, target: MapMob, blow: Blow): AttackOutcome {
  const mob = state.mobs.find((m) => m.id === target.id) ?? target;
  const { damage, defeated, hp, mobDamage: counter } = blow;
  const result: AttackResult = { damage, defeated };
  if (counter > 0) result.mobDamage = counter;
  if (blow.rewards) result.rewards = { ...blow.rewards };
  if (target.isDemo) result.sample = true;

  let next: WorldState = {
    ...state,
    mobs: state.mobs.map((m) =>
      m.id === target.id ? { ...m, hp, state: defeated ? 'dead' : 'combat' } : m,
    ),
    selectedMob:
      state.selectedMob?.id === target.id ? { ...state.selectedMob, hp } : state.selectedMob,
    attacking: false,
    attackResult: result,
    attackError: null,
  };
  const toasts: MapToast[] = [];
  if (counter > 0) {
    const hurt = hurtPlayer(next.player, counter, mob);
    if (hurt.toast) toasts.push(hurt.toast);
    next = {
      ...next,
      player: hurt.player,
      log: addLogLine(next.log, `${mob.name} counter-attacked for ${counter} damage!`),
    };
    if (hurt.death) next = recordDeath(next, hurt.death);
  }
  toasts.push(
    defeated
      ? successToast('Enemy Defeated!', `Dealt ${damage} damage and defeated ${mob.name}!`)
      : successToast(
          'Attack Landed!',
          `Dealt ${damage} damage to ${mob.name}${counter > 0 ? `, took ${counter} damage` : ''}`,
        ),
  );
  return { state: follow(state, next), toasts, defeatedId: defeated ? target.id : undefined };
}

/**
 * The server did not take the blow. `gone` when it has no such enemy standing
 * (unknown, or already defeated): the enemy then leaves the map.
 */
export function refuseAttack(
  state: WorldState,
  target: MapMob,
  reason: string,
  gone: boolean,
): Outcome {
  return {
    state: {
      ...state,
      mobs: gone
        ? state.mobs.map((m) => (m.id === target.id ? { ...m, state: 'dead' } : m))
        : state.mobs,
      attacking: false,
      attackResult: null,
      attackError: `The attack was not made: ${reason}`,
    },
    toasts: [errorToast('Attack refused', reason)],
  };
}

/** The whole attack on a sample enemy, on the page alone. */
export function attackSelected(state: WorldState, random: Random): AttackOutcome {
  const start = startAttack(state);
  if (!start.target) return start;
  return landBlow(start.state, start.target, sampleBlow(start.target, state.player.level, random));
}

/** 1.5 s after a defeat: the enemy leaves the list; the selection goes if it was this enemy. */
export function removeDefeated(state: WorldState, id: string, wasSelected: boolean): WorldState {
  const mobs = state.mobs.filter((m) => m.id !== id);
  if (mobs.length === state.mobs.length && !wasSelected) return state;
  return wasSelected
    ? { ...state, mobs, selectedMob: null, selectedTile: null }
    : { ...state, mobs };
}
