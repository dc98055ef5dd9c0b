import {
  memo,
  useCallback,
  useEffect,
  useId,
  useLayoutEffect,
  useReducer,
  useRef,
  useState,
  type MouseEvent,
  type PointerEvent,
  type Ref,
} from 'react';
import { useDevicePixelRatio } from '../../shared/useDevicePixelRatio';
import { OverlayLayer, TOKEN_SHARE, type DamageMark } from './overlayLayer';
import { tileKey, type Extent } from './rules';
import { TerrainLayer } from './terrainLayer';
import type { MapMob, Point } from './types';
import {
  FRAME_BORDER,
  FRAME_HEIGHT_SHARE,
  canvasSize,
  tileAtPoint,
  tileBox,
  type FrameSpace,
} from './viewport';

export interface MapCanvasProps {
  frameRef: Ref<HTMLDivElement>;
  origin: Point;
  extent: Extent;
  zoom: number;
  player: Point;
  heroUrl: string | null;
  playerName: string | null;
  /** The live enemy shown on each tile. */
  mobsByTile: ReadonlyMap<string, MapMob>;
  explored: ReadonlySet<string>;
  /** Changes whenever the explored set grows. */
  exploredCount: number;
  selectedMobId: string | null;
  selectedTile: Point | null;
  damage: readonly DamageMark[];
  lowGraphics: boolean;
  dragging: boolean;
  /** The map in words, kept up to date for assistive technology. */
  description: string;
  onSpace(space: FrameSpace): void;
  onTileClick(x: number, y: number): void;
  onTileDoubleClick(x: number, y: number): void;
  onMobClick(id: string): void;
  onPointerDown(event: PointerEvent<HTMLDivElement>): void;
  onPointerMove(event: PointerEvent<HTMLDivElement>): void;
  onPointerEnd(): void;
}

/**
 * Reports the room the page gives the map frame: the width of the map's slot
 * and 70 % of the window's height. Until the page is laid out (or where it
 * never is) the width is unknown.
 */
function useFrameSpace(
  slot: React.RefObject<HTMLDivElement | null>,
  onSpace: (s: FrameSpace) => void,
) {
  useEffect(() => {
    const el = slot.current;
    if (!el) return;
    const report = () => {
      const width = el.clientWidth;
      onSpace({
        width: width > 0 ? width : Infinity,
        height: Math.floor(window.innerHeight * FRAME_HEIGHT_SHARE),
      });
    };
    report();
    window.addEventListener('resize', report);
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(report);
    observer?.observe(el);
    return () => {
      window.removeEventListener('resize', report);
      observer?.disconnect();
    };
  }, [slot, onSpace]);
}

/** How long the hero stands still before the described position follows. */
export const DESCRIPTION_SETTLE_MS = 400;

/**
 * The map's description as assistive technology is told it: a change of the
 * selection at once, the hero's position once the hero has stood still for a
 * moment. A walk is then announced once, where it ends, not tile by tile; and
 * each update of the live region costs the engine a long frame, which at one
 * per step made walking stutter.
 */
function useSettledDescription(text: string, player: Point): string {
  const heroAt = `${player.x},${player.y}`;
  const [settled, setSettled] = useState({ text, heroAt });
  useEffect(() => {
    if (heroAt === settled.heroAt) return;
    const timer = setTimeout(() => setSettled({ text, heroAt }), DESCRIPTION_SETTLE_MS);
    return () => clearTimeout(timer);
  }, [text, heroAt, settled.heroAt]);
  // Where the hero stands as last told, every other change is told at once.
  return heroAt === settled.heroAt ? text : settled.text;
}

/**
 * The map area: two canvases in a clipping frame, the terrain below and what
 * stands on it above. Pointer input is turned into tiles here; the frame's
 * data attributes tell what the window shows (origin and tiles per side).
 */
export const MapCanvas = memo(function MapCanvas({
  frameRef,
  origin,
  extent,
  zoom,
  player,
  heroUrl,
  playerName,
  mobsByTile,
  explored,
  exploredCount,
  selectedMobId,
  selectedTile,
  damage,
  lowGraphics,
  dragging,
  description,
  onSpace,
  onTileClick,
  onTileDoubleClick,
  onMobClick,
  onPointerDown,
  onPointerMove: pointerMove,
  onPointerEnd,
}: MapCanvasProps) {
  const slot = useRef<HTMLDivElement | null>(null);
  const terrainCanvas = useRef<HTMLCanvasElement | null>(null);
  const overlayCanvas = useRef<HTMLCanvasElement | null>(null);
  const layers = useRef<{ terrain: TerrainLayer; overlay: OverlayLayer } | null>(null);
  const hover = useRef<Point | null>(null);
  const [pictures, picturesArrived] = useReducer((n: number) => n + 1, 0);
  const descriptionId = useId();

  useFrameSpace(slot, onSpace);
  const spoken = useSettledDescription(description, player);

  // Followed as it changes, so both layers are drawn again at a new density.
  const dpr = useDevicePixelRatio();

  const layersNow = () => {
    if (!layers.current && terrainCanvas.current && overlayCanvas.current) {
      layers.current = {
        terrain: new TerrainLayer(terrainCanvas.current, picturesArrived),
        overlay: new OverlayLayer(overlayCanvas.current, picturesArrived),
      };
    }
    return layers.current;
  };

  const drawOverlay = useCallback(() => {
    layers.current?.overlay.draw({
      origin,
      extent,
      zoom,
      dpr,
      player,
      heroUrl: heroUrl,
      playerName: playerName,
      mobsByTile,
      selectedMobId: selectedMobId,
      selectedTile: selectedTile,
      hover: hover.current,
      damage: damage,
    });
  }, [
    origin,
    extent,
    zoom,
    dpr,
    player,
    mobsByTile,
    heroUrl,
    playerName,
    selectedMobId,
    selectedTile,
    damage,
  ]);

  // Drawn as part of the commit, so the frame that shows a change is the next one.
  useLayoutEffect(() => {
    layersNow()?.terrain.draw({
      origin,
      extent,
      zoom,
      dpr,
      player,
      explored: explored,
      exploredCount: exploredCount,
      lowGraphics: lowGraphics,
    });
  }, [origin, extent, zoom, dpr, player, explored, exploredCount, lowGraphics, pictures]);

  useLayoutEffect(() => {
    layersNow();
    drawOverlay();
  }, [drawOverlay, pictures]);

  const pointAt = (event: MouseEvent): Point | null => {
    const canvas = overlayCanvas.current;
    if (!canvas) return null;
    const r = canvas.getBoundingClientRect();
    return { x: event.clientX - r.left, y: event.clientY - r.top };
  };
  const tileOf = (event: MouseEvent): Point | null => {
    const p = pointAt(event);
    return p && tileAtPoint(p.x, p.y, origin, extent, zoom, dpr);
  };

  /** The enemy whose token is under the pointer: inside the token's box, not the tile's edge. */
  const tokenAt = (event: MouseEvent, tile: Point): MapMob | null => {
    if (tile.x === player.x && tile.y === player.y) return null;
    const mob = mobsByTile.get(tileKey(tile.x, tile.y));
    const p = pointAt(event);
    if (!mob || !p) return null;
    const b = tileBox(tile.x, tile.y, origin, zoom, dpr);
    const inset = (b.size * (1 - TOKEN_SHARE)) / 2;
    const inside =
      p.x >= b.left + inset &&
      p.x <= b.left + b.size - inset &&
      p.y >= b.top + inset &&
      p.y <= b.top + b.size - inset;
    return inside ? mob : null;
  };

  const onClick = (event: MouseEvent) => {
    const tile = tileOf(event);
    if (!tile) return;
    const mob = tokenAt(event, tile);
    if (mob) onMobClick(mob.id);
    else onTileClick(tile.x, tile.y);
  };
  const onDoubleClick = (event: MouseEvent) => {
    const tile = tileOf(event);
    if (tile) onTileDoubleClick(tile.x, tile.y);
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const tile = tileOf(event);
    const was = hover.current;
    if (tile?.x !== was?.x || tile?.y !== was?.y) {
      hover.current = tile;
      drawOverlay();
    }
    pointerMove(event);
  };
  const onPointerLeave = () => {
    if (hover.current) {
      hover.current = null;
      drawOverlay();
    }
    onPointerEnd();
  };

  const size = canvasSize(extent, zoom);
  const canvasStyle = { width: size.width, height: size.height };
  return (
    <div ref={slot} className="min-w-0">
      <div
        ref={frameRef}
        data-testid="map-area"
        data-origin={`${origin.x},${origin.y}`}
        data-window={`${extent.cols},${extent.rows}`}
        data-zoom={zoom}
        className={`relative touch-none overflow-hidden rounded-lg border border-black/60 bg-slate-950 select-none ${
          dragging ? 'cursor-grabbing' : 'cursor-grab'
        }`}
        style={{
          width: size.width + 2 * FRAME_BORDER,
          height: size.height + 2 * FRAME_BORDER,
          contain: 'strict',
        }}
        onClick={onClick}
        onDoubleClick={onDoubleClick}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerEnd}
        onPointerLeave={onPointerLeave}
      >
        <canvas
          ref={terrainCanvas}
          aria-hidden
          className="absolute top-0 left-0"
          style={canvasStyle}
        />
        <canvas
          ref={overlayCanvas}
          role="img"
          aria-label="World map"
          aria-describedby={descriptionId}
          className="absolute top-0 left-0"
          style={canvasStyle}
        />
      </div>
      <p id={descriptionId} data-testid="map-description" aria-live="polite" className="sr-only">
        {spoken}
      </p>
    </div>
  );
});
