import { memo, type CSSProperties, type MouseEvent, type PointerEvent, type Ref } from 'react';
import { terrainAt } from '../terrain';
import { MAP_SIZE, TILE_GAP, TILE_PITCH, TILE_SIZE } from './constants';
import { tileKey } from './rules';
import type { MapMob, Point } from './types';
import { MapTile } from './MapTile';

export interface MapGridProps {
  frameRef: Ref<HTMLDivElement>;
  origin: Point;
  size: number;
  zoom: number;
  player: Point;
  hero: string | null;
  /** The live enemy shown on each tile. */
  mobsByTile: ReadonlyMap<string, MapMob>;
  explored: ReadonlySet<string>;
  /** Changes whenever the explored set grows. */
  exploredCount: number;
  selectedMobId: string | null;
  selectedTile: Point | null;
  dragging: boolean;
  onTileClick(x: number, y: number): void;
  onTileDoubleClick(x: number, y: number): void;
  onMobClick(id: string): void;
  onPointerDown(event: PointerEvent<HTMLDivElement>): void;
  onPointerMove(event: PointerEvent<HTMLDivElement>): void;
  onPointerEnd(): void;
}

function tileOf(event: MouseEvent): Point | null {
  const el = (event.target as Element).closest<HTMLElement>('[data-tile]');
  if (!el) return null;
  return { x: Number(el.dataset.x), y: Number(el.dataset.y) };
}

/**
 * The map area: the window's tiles in a clipping frame. Tiles sit at their
 * world coordinates inside a layer shifted by the origin, so a pan only moves
 * the layer and mounts the tiles that came into view.
 */
export const MapGrid = memo(function MapGrid(props: MapGridProps) {
  const { origin, size, zoom, player, mobsByTile, explored, selectedMobId, selectedTile } = props;
  const pitch = TILE_PITCH * zoom;
  const endX = Math.min(MAP_SIZE, origin.x + size);
  const endY = Math.min(MAP_SIZE, origin.y + size);

  const tiles = [];
  for (let y = origin.y; y < endY; y++) {
    for (let x = origin.x; x < endX; x++) {
      const key = tileKey(x, y);
      const isPlayer = x === player.x && y === player.y;
      const mob = mobsByTile.get(key);
      const near = Math.abs(x - player.x) + Math.abs(y - player.y) === 1;
      tiles.push(
        <MapTile
          key={key}
          x={x}
          y={y}
          explored={explored.has(key)}
          isPlayer={isPlayer}
          hero={isPlayer ? props.hero : null}
          mob={mob}
          mobSelected={mob !== undefined && mob.id === selectedMobId}
          tileSelected={selectedTile !== null && selectedTile.x === x && selectedTile.y === y}
          neighbour={near && !mob && terrainAt(x, y) !== 'water'}
        />,
      );
    }
  }

  const onClick = (event: MouseEvent) => {
    const token = (event.target as Element).closest<HTMLElement>('[data-mob-id]');
    if (token?.dataset.mobId !== undefined) {
      props.onMobClick(token.dataset.mobId);
      return;
    }
    const tile = tileOf(event);
    if (tile) props.onTileClick(tile.x, tile.y);
  };
  const onDoubleClick = (event: MouseEvent) => {
    const tile = tileOf(event);
    if (tile) props.onTileDoubleClick(tile.x, tile.y);
  };

  return (
    <div
      ref={props.frameRef}
      data-testid="map-area"
      className={`relative max-h-[70vh] touch-none overflow-hidden rounded-lg border border-black/60 bg-slate-950 select-none ${
        props.dragging ? 'cursor-grabbing' : 'cursor-grab'
      }`}
      style={
        {
          height: (endY - origin.y) * pitch,
          '--pitch': `${pitch}px`,
          '--tile': `${TILE_SIZE * zoom}px`,
          '--gap': `${TILE_GAP * zoom}px`,
        } as CSSProperties
      }
      onClick={onClick}
      onDoubleClick={onDoubleClick}
      onPointerDown={props.onPointerDown}
      onPointerMove={props.onPointerMove}
      onPointerUp={props.onPointerEnd}
      onPointerLeave={props.onPointerEnd}
    >
      <div
        className="absolute top-0 left-0"
        style={{ transform: `translate(${-origin.x * pitch}px, ${-origin.y * pitch}px)` }}
      >
        {tiles}
      </div>
    </div>
  );
});
