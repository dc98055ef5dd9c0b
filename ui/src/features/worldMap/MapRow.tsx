import { memo } from 'react';
import { MapTile } from './MapTile';
import type { MapMob } from './types';

export interface MapRowProps {
  y: number;
  x0: number;
  x1: number;
  /** One "1" or "0" per tile of the row: explored or not. */
  explored: string;
  /** The player's column when the player is in this row, else −1. */
  playerX: number;
  /** The live enemy shown on each tile of the row (by offset from x0), if any. */
  mobs: readonly (MapMob | undefined)[];
  /** The selected enemy's id when it stands in this row. */
  selectedMobId: string | null;
}

const sameRow = (a: MapRowProps, b: MapRowProps): boolean =>
  a.y === b.y &&
  a.x0 === b.x0 &&
  a.x1 === b.x1 &&
  a.explored === b.explored &&
  a.playerX === b.playerX &&
  a.selectedMobId === b.selectedMobId &&
  a.mobs.length === b.mobs.length &&
  a.mobs.every((m, i) => m === b.mobs[i]);

/** One row of the window; it renders again only when something in it changed. */
export const MapRow = memo(function MapRow({
  y,
  x0,
  x1,
  explored,
  playerX,
  mobs,
  selectedMobId,
}: MapRowProps) {
  const tiles = [];
  for (let x = x0; x < x1; x++) {
    const mob = mobs[x - x0];
    tiles.push(
      <MapTile
        key={x}
        x={x}
        y={y}
        explored={explored[x - x0] === '1'}
        isPlayer={x === playerX}
        mob={mob}
        mobSelected={mob !== undefined && mob.id === selectedMobId}
      />,
    );
  }
  return <>{tiles}</>;
}, sameRow);
