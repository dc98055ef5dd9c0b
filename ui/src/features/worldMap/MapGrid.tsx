import { Navigation } from 'lucide-react';
import { memo, type CSSProperties, type MouseEvent, type PointerEvent, type Ref } from 'react';
import { terrainAt } from '../../shared/terrain';
import { MAP_SIZE, TILE_GAP, TILE_PITCH, TILE_SIZE } from './constants';
import { MapRow } from './MapRow';
import { onMap, tileKey } from './rules';
import type { MapMob, Point } from './types';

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

const NEIGHBOURS: readonly Point[] = [
  { x: 0, y: -1 },
  { x: 0, y: 1 },
  { x: -1, y: 0 },
  { x: 1, y: 0 },
];

function tileOf(event: MouseEvent): Point | null {
  const el = (event.target as Element).closest<HTMLElement>('[data-x]');
  if (!el) return null;
  return { x: Number(el.dataset.x), y: Number(el.dataset.y) };
}

/**
 * The map area: the window's tiles in a clipping frame. Tiles sit at their
 * world coordinates inside a layer shifted by the origin, so a pan only moves
 * the layer and mounts the tiles that came into view; rows render again only
 * when something in them changed. Over the tiles: the neighbour highlight, the
 * selected tile's ring, and the player with its ring.
 */
export const MapGrid = memo(function MapGrid(props: MapGridProps) {
  const { origin, size, zoom, player, mobsByTile, explored, selectedMobId, selectedTile } = props;
  const pitch = TILE_PITCH * zoom;
  const x0 = origin.x;
  const x1 = Math.min(MAP_SIZE, origin.x + size);
  const y1 = Math.min(MAP_SIZE, origin.y + size);

  const rows = [];
  for (let y = origin.y; y < y1; y++) {
    let bits = '';
    const mobs: (MapMob | undefined)[] = [];
    let selectedHere = false;
    for (let x = x0; x < x1; x++) {
      const key = tileKey(x, y);
      bits += explored.has(key) ? '1' : '0';
      const mob = mobsByTile.get(key);
      mobs.push(mob);
      if (mob && mob.id === selectedMobId) selectedHere = true;
    }
    rows.push(
      <MapRow
        key={y}
        y={y}
        x0={x0}
        x1={x1}
        explored={bits}
        playerX={y === player.y ? player.x : -1}
        mobs={mobs}
        selectedMobId={selectedHere ? selectedMobId : null}
      />,
    );
  }

  // Which of the four neighbours get the highlight: on the map, no enemy, not water.
  const highlighted = NEIGHBOURS.map((d) => {
    const x = player.x + d.x;
    const y = player.y + d.y;
    return onMap(x, y) && !mobsByTile.has(tileKey(x, y)) && terrainAt(x, y) !== 'water';
  });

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
      className={`relative max-h-[70vh] max-w-full touch-none overflow-hidden rounded-lg border border-black/60 bg-slate-950 select-none ${
        props.dragging ? 'cursor-grabbing' : 'cursor-grab'
      }`}
      style={
        {
          width: (x1 - x0) * pitch + 2,
          height: (y1 - origin.y) * pitch + 2,
          // Its size is its own: nothing outside relays out or repaints the tiles.
          contain: 'strict',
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
        className="grid"
        style={{
          gridTemplateColumns: `repeat(${x1 - x0}, var(--tile))`,
          gridAutoRows: 'var(--tile)',
          gap: 'var(--gap)',
        }}
      >
        {rows}
      </div>
      {/* Over the tiles, placed relative to the window's origin. */}
      <div
        className="pointer-events-none absolute top-0 left-0"
        style={{ transform: `translate(${-origin.x * pitch}px, ${-origin.y * pitch}px)` }}
      >
        <Neighbours x={player.x} y={player.y} shown={highlighted.join()} />
        {selectedTile && (
          <div
            className="pointer-events-none absolute z-[5] rounded-[2px] shadow-[0_0_0_2px_hsl(var(--accent))]"
            style={movedTo(selectedTile.x, selectedTile.y)}
          />
        )}
        <PlayerToken x={player.x} y={player.y} hero={props.hero} />
      </div>
    </div>
  );
});

/** A tile-sized box moved to world (x, y) by a transform, in its own compositing layer. */
const movedTo = (x: number, y: number): CSSProperties => ({
  left: 0,
  top: 0,
  width: 'var(--tile)',
  height: 'var(--tile)',
  transform: `translate(calc(var(--pitch) * ${x}), calc(var(--pitch) * ${y}))`,
  willChange: 'transform',
});

/**
 * The faint highlight of the player's four neighbours. The group moves with
 * the player, so a step repaints none of the tiles below it.
 */
const Neighbours = memo(function Neighbours({ x, y, shown }: Point & { shown: string }) {
  const flags = shown.split(',');
  return (
    <div className="pointer-events-none absolute z-[4]" style={movedTo(x, y)}>
      {NEIGHBOURS.map((d, i) =>
        flags[i] === 'true' ? (
          <div
            key={i}
            data-x={x + d.x}
            data-y={y + d.y}
            data-neighbour=""
            className="pointer-events-auto absolute size-full bg-white/10 hover:bg-white/25"
            style={{
              transform: `translate(calc(var(--pitch) * ${d.x}), calc(var(--pitch) * ${d.y}))`,
            }}
          />
        ) : null,
      )}
    </div>
  );
});

/** The hero on the player's tile, with the blue ring drawn above everything else. */
const PlayerToken = memo(function PlayerToken({ x, y, hero }: Point & { hero: string | null }) {
  return (
    <div
      data-player=""
      className="pointer-events-none absolute z-[6] rounded-[2px] shadow-[0_0_0_2px_#3b82f6]"
      style={movedTo(x, y)}
    >
      {hero ? (
        <>
          {/* The blue glow: a gradient, which is far cheaper to paint than a blurred shadow. */}
          <div className="absolute -inset-[20%] rounded-full bg-[radial-gradient(circle,rgba(59,130,246,0.85)_45%,rgba(59,130,246,0)_70%)]" />
          <img
            src={hero}
            alt="You"
            draggable={false}
            className="absolute inset-[5%] size-[90%] rounded-full"
          />
        </>
      ) : (
        <div
          aria-label="You"
          className="absolute inset-[12%] flex items-center justify-center rounded-full border-2 border-white bg-blue-500"
        >
          <Navigation aria-hidden className="size-[60%] text-white" />
        </div>
      )}
    </div>
  );
});
