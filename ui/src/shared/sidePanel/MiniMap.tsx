import { Expand, Navigation } from 'lucide-react';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useDevicePixelRatio } from '../useDevicePixelRatio';
import { everyWhileVisible } from '../visibleInterval';
import { fetchAccount } from '../../state/account';
import { fetchMobs } from '../../state/world';
import { useKingdomStore } from '../../state/kingdomStore';
import {
  accountPosition,
  cellColors,
  cellMarks,
  GRID,
  liveEnemies,
  WORLD,
  type Position,
} from './miniMapCells';

export const MINI_MAP_RELOAD_MS = 10_000;
const PIXELS = 250;

/** The whole world in 50 × 50 cells with the player and the enemies; opens the world map. */
export function MiniMap() {
  const navigate = useNavigate();
  const kx = useKingdomStore((s) => s.kingdom.position?.x);
  const ky = useKingdomStore((s) => s.kingdom.position?.y);
  const [player, setPlayer] = useState<Position | null>(null);
  const [enemies, setEnemies] = useState<Position[]>([]);
  const canvas = useRef<HTMLCanvasElement | null>(null);
  // Backed by one canvas pixel to each device pixel of the box it fills, so
  // the cells stay sharp at any size and scale.
  const dpr = useDevicePixelRatio();
  const [backing, setBacking] = useState(() => Math.round(PIXELS * dpr));
  const shown = player !== null;
  useLayoutEffect(() => {
    const el = canvas.current;
    if (!el) return;
    const measure = () => {
      const width = el.getBoundingClientRect().width;
      setBacking(Math.round((width > 0 ? width : PIXELS) * dpr));
    };
    measure();
    const observer = typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => observer?.disconnect();
  }, [dpr, shown]);

  useEffect(() => {
    let alive = true;
    const fallback = (): Position => ({ x: kx ?? 0, y: ky ?? 0 });
    const load = async () => {
      let position: Position | null = null;
      try {
        position = accountPosition(await fetchAccount());
      } catch (error) {
        console.error('Failed to load position', error);
      }
      if (!alive) return;
      setPlayer(position ?? fallback());
      try {
        const list = liveEnemies(await fetchMobs());
        if (alive) setEnemies(list);
      } catch (error) {
        console.error('Failed to load mobs', error);
        if (alive) setEnemies([]);
      }
    };
    void load();
    const stop = everyWhileVisible(() => void load(), MINI_MAP_RELOAD_MS);
    return () => {
      alive = false;
      stop();
    };
  }, [kx, ky]);

  useEffect(() => {
    const ctx = player ? canvas.current?.getContext('2d') : null;
    if (!ctx || !player) return;
    // Cell edges on whole canvas pixels: neighbours meet without seams.
    const edge = (i: number) => Math.round((i * backing) / GRID);
    const colors = cellColors();
    const marks = cellMarks(player, enemies);
    for (let i = 0; i < colors.length; i++) {
      const col = i % GRID;
      const row = Math.floor(i / GRID);
      const x = edge(col);
      const y = edge(row);
      const w = edge(col + 1) - x;
      const h = edge(row + 1) - y;
      const mark = marks.get(i);
      ctx.fillStyle = mark === 'enemy' ? '#ef4444' : (colors[i] ?? '#000');
      ctx.fillRect(x, y, w, h);
      if (mark === 'player') {
        ctx.fillStyle = '#3b82f6';
        ctx.beginPath();
        ctx.arc(x + w / 2, y + h / 2, Math.min(w, h) / 2, 0, Math.PI * 2);
        ctx.fill();
      }
    }
  }, [player, enemies, backing]);

  if (!player) {
    return (
      <div
        data-testid="mini-map-loading"
        className="bg-secondary/50 flex aspect-square w-full items-center justify-center rounded-lg"
      >
        <Navigation aria-hidden className="text-primary size-8 animate-spin" />
      </div>
    );
  }
  return (
    // Named by its "Open Map" caption; the coordinates and the legend are pictures of the map.
    <button
      type="button"
      onClick={() => navigate('/map')}
      className="group relative block aspect-square w-full overflow-hidden rounded-lg border border-black/40"
    >
      <canvas ref={canvas} width={backing} height={backing} className="block size-full" />
      {/* It pulses a few times wherever the player stands, then rests: an idle page costs nothing. */}
      <span
        key={`${player.x},${player.y}`}
        data-testid="mini-map-marker"
        className="animate-pulse-few absolute size-3 -translate-x-1/2 -translate-y-1/2 rounded-full border-2 border-white bg-blue-500 shadow"
        style={{ left: `${(player.x / WORLD) * 100}%`, top: `${(player.y / WORLD) * 100}%` }}
      />
      <span
        aria-hidden
        className="absolute bottom-1 left-1 rounded bg-black/60 px-1.5 py-0.5 text-[10px] text-white tabular-nums"
      >
        {player.x} | {player.y}
      </span>
      <span
        aria-hidden
        className="absolute top-1 right-1 flex flex-col gap-0.5 rounded bg-black/60 px-1.5 py-1 text-[10px] text-white"
      >
        <span className="flex items-center gap-1">
          <span className="size-2 rounded-full bg-blue-500" /> You
        </span>
        <span className="flex items-center gap-1">
          <span className="size-2 bg-red-500" /> Enemy
        </span>
      </span>
      <span className="absolute inset-0 flex items-center justify-center gap-1.5 bg-black/50 text-sm font-semibold text-white opacity-0 transition-opacity group-hover:opacity-100">
        <Expand aria-hidden className="size-4" /> Open Map
      </span>
    </button>
  );
}
