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
import { mapDescription } from './mapDescription';
import type { MapStore } from './mapStore';
import { OverlayLayer, TOKEN_SHARE, type DamageMark } from './overlayLayer';
import { occupancy, tileKey, type Extent } from './rules';
import { windowOf, type WorldState } from './state';
import { TerrainLayer } from './terrainLayer';
import type { MapMob, Point } from './types';
import {
  FRAME_BORDER,
  FRAME_HEIGHT_SHARE,
  canvasSize,
  tileAtPoint,
  tileBox,
  zoomAt,
  type FrameSpace,
} from './viewport';

export interface MapCanvasProps {
  /** The newest state: the canvases draw from it as it changes, between React's renders. */
  store: MapStore;
  frameRef: Ref<HTMLDivElement>;
  /** The window as React last drew it: the frame's size. */
  extent: Extent;
  zoom: number;
  heroUrl: string | null;
  playerName: string | null;
  damage: readonly DamageMark[];
  lowGraphics: boolean;
  dragging: boolean;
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

const describe = (s: WorldState): string => mapDescription(s.player, s.selectedTile, s.selectedMob);
const heroAt = (s: WorldState): string => `${s.player.x},${s.player.y}`;

/**
 * The map's description as assistive technology is told it: a change of the
 * selection at once, the hero's position once the hero has stood still for a
 * moment. A walk is then announced once, where it ends, not tile by tile; and
 * each update of the live region costs the engine a long frame, which at one
 * per step made walking stutter.
 */
function useSettledDescription(store: MapStore): string {
  const [spoken, setSpoken] = useState(() => describe(store.get()));
  useEffect(() => {
    let told = heroAt(store.get());
    let timer: ReturnType<typeof setTimeout> | undefined;
    const follow = (s: WorldState) => {
      const at = heroAt(s);
      if (at !== told) {
        told = at;
        clearTimeout(timer);
        timer = setTimeout(() => {
          timer = undefined;
          setSpoken(describe(store.get()));
        }, DESCRIPTION_SETTLE_MS);
      } else if (timer === undefined) {
        setSpoken(describe(s));
      }
    };
    follow(store.get());
    const unsubscribe = store.subscribe(follow);
    return () => {
      unsubscribe();
      clearTimeout(timer);
    };
  }, [store]);
  return spoken;
}

/** The enemies by tile, worked out once per enemy list. */
const occupancyOf = (() => {
  let list: readonly MapMob[] | null = null;
  let byTile = new Map<string, MapMob>();
  return (mobs: readonly MapMob[]): ReadonlyMap<string, MapMob> => {
    if (mobs !== list) {
      list = mobs;
      byTile = occupancy(mobs);
    }
    return byTile;
  };
})();

/**
 * The map area: the terrain's chunks in a clipping frame and the canvas of
 * what stands on it above. Both are drawn from the map's store as it changes,
 * outside React's render, and again when React hands over new settings.
 * Pointer input is turned into tiles here; the frame's data attributes tell
 * what the window shows (origin and tiles per side).
 */
export const MapCanvas = memo(function MapCanvas({
  store,
  frameRef,
  extent,
  zoom,
  heroUrl,
  playerName,
  damage,
  lowGraphics,
  dragging,
  onSpace,
  onTileClick,
  onTileDoubleClick,
  onMobClick,
  onPointerDown,
  onPointerMove: pointerMove,
  onPointerEnd,
}: MapCanvasProps) {
  const slot = useRef<HTMLDivElement | null>(null);
  const terrainWorld = useRef<HTMLDivElement | null>(null);
  const overlayCanvas = useRef<HTMLCanvasElement | null>(null);
  const layers = useRef<{ terrain: TerrainLayer; overlay: OverlayLayer } | null>(null);
  const hover = useRef<Point | null>(null);
  const [pictures, picturesArrived] = useReducer((n: number) => n + 1, 0);
  const descriptionId = useId();
  const settings = useRef({ heroUrl, playerName, damage, lowGraphics });

  useFrameSpace(slot, onSpace);
  const spoken = useSettledDescription(store);

  // Followed as it changes, so both layers are drawn again at a new density.
  const dpr = useDevicePixelRatio();

  const draw = useCallback(
    (which: 'both' | 'overlay' = 'both') => {
      if (!layers.current && terrainWorld.current && overlayCanvas.current) {
        layers.current = {
          terrain: new TerrainLayer(terrainWorld.current, picturesArrived),
          overlay: new OverlayLayer(overlayCanvas.current, picturesArrived),
        };
      }
      const drawn = layers.current;
      if (!drawn) return;
      const s = store.get();
      const extent = windowOf(s);
      const zoom = zoomAt(s.zoomIndex);
      const live = settings.current;
      if (which === 'both') {
        drawn.terrain.draw({
          origin: s.origin,
          extent,
          zoom,
          dpr,
          player: s.player,
          explored: s.explored,
          exploredCount: s.exploredCount,
          lowGraphics: live.lowGraphics,
        });
      }
      drawn.overlay.draw({
        origin: s.origin,
        extent,
        zoom,
        dpr,
        player: s.player,
        heroUrl: live.heroUrl,
        playerName: live.playerName,
        mobsByTile: occupancyOf(s.mobs),
        selectedMobId: s.selectedMob?.id ?? null,
        selectedTile: s.selectedTile,
        hover: hover.current,
        damage: live.damage,
      });
      // What the window shows, for the pages' scripts, as soon as it is drawn.
      const area = overlayCanvas.current?.parentElement;
      const at = `${s.origin.x},${s.origin.y}`;
      if (area && area.dataset.origin !== at) area.dataset.origin = at;
    },
    [store, dpr],
  );

  // Every change of the store is drawn as it happens, so the frame that shows it is the next one.
  useLayoutEffect(() => store.subscribe(() => draw()), [store, draw]);
  // And whatever React hands over (settings, pictures, a new window size) as part of the commit.
  useLayoutEffect(() => {
    settings.current = { heroUrl, playerName, damage, lowGraphics };
    draw();
  }, [draw, heroUrl, playerName, damage, lowGraphics, extent, zoom, pictures]);

  const pointAt = (event: MouseEvent): Point | null => {
    const canvas = overlayCanvas.current;
    if (!canvas) return null;
    const r = canvas.getBoundingClientRect();
    return { x: event.clientX - r.left, y: event.clientY - r.top };
  };
  const tileOf = (event: MouseEvent): Point | null => {
    const p = pointAt(event);
    const s = store.get();
    return p && tileAtPoint(p.x, p.y, s.origin, windowOf(s), zoomAt(s.zoomIndex), dpr);
  };

  /** The enemy whose token is under the pointer: inside the token's box, not the tile's edge. */
  const tokenAt = (event: MouseEvent, tile: Point): MapMob | null => {
    const s = store.get();
    if (tile.x === s.player.x && tile.y === s.player.y) return null;
    const mob = occupancyOf(s.mobs).get(tileKey(tile.x, tile.y));
    const p = pointAt(event);
    if (!mob || !p) return null;
    const b = tileBox(tile.x, tile.y, s.origin, zoomAt(s.zoomIndex), dpr);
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
      draw('overlay');
    }
    pointerMove(event);
  };
  const onPointerLeave = () => {
    if (hover.current) {
      hover.current = null;
      draw('overlay');
    }
    onPointerEnd();
  };

  const size = canvasSize(extent, zoom);
  return (
    <div ref={slot} className="min-w-0">
      <div
        ref={frameRef}
        data-testid="map-area"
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
        <div ref={terrainWorld} aria-hidden className="absolute top-0 left-0" />
        <canvas
          ref={overlayCanvas}
          role="img"
          aria-label="World map"
          aria-describedby={descriptionId}
          className="absolute top-0 left-0"
        />
      </div>
      <p id={descriptionId} data-testid="map-description" aria-live="polite" className="sr-only">
        {spoken}
      </p>
    </div>
  );
});
