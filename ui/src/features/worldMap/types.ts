import type { TerrainKind } from '../../shared/terrain';

export interface Point {
  x: number;
  y: number;
}

export interface MapPlayer {
  x: number;
  y: number;
  hp: number;
  maxHp: number;
  level: number;
  archetypeId?: string;
}

export type MobBehavior = 'passive' | 'aggressive' | 'defensive' | 'boss';
export type MobState = 'idle' | 'patrol' | 'combat' | 'dead';

export interface MapMob {
  id: string;
  name: string;
  type: string;
  level: number;
  x: number;
  y: number;
  position_x: number;
  position_y: number;
  hp: number;
  max_hp: number;
  maxHp: number;
  atk?: number;
  behavior: MobBehavior | string;
  state: MobState | string;
  /** When it last struck the player (ms). */
  lastStrikeAt?: number;
  isDemo: boolean;
}

export interface AttackResult {
  damage: number;
  defeated: boolean;
  mobDamage?: number;
  /** What the server credited for the defeat. */
  rewards?: { exp: number; gold: number };
  /** A locally generated sample enemy: nothing was credited. */
  sample?: boolean;
}

export interface SelectedTile extends Point {
  kind: TerrainKind;
  explored: boolean;
}

/** A notification the page raises; the screen hands it to the toaster. */
export interface MapToast {
  kind: 'success' | 'error';
  title: string;
  description: string;
}

/** A uniform random number in [0, 1). */
export type Random = () => number;
