import { Expand, Navigation } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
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
    const size = PIXELS / GRID;
    const colors = cellColors();
    const marks = cellMarks(player, enemies);
    for (let i = 0; i < colors.length; i++) {
      const x = (i % GRID) * size;
      const y = Math.floor(i / GRID) * size;
      const mark = marks.get(i);
      if (mark === 'player') {
        ctx.fillStyle = colors[i] ?? '#000';
        ctx.fillRect(x, y, size, size);
        ctx.fillStyle = '#3b82f6';
        ctx.beginPath();
        ctx.arc(x + size / 2, y + size / 2, size / 2, 0, Math.PI * 2);
        ctx.fill();
      } else {
        ctx.fillStyle = mark === 'enemy' ? '#ef4444' : (colors[i] ?? '#000');
        ctx.fillRect(x, y, size, size);
      }
    }
  }, [player, enemies]);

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
      <canvas
        ref={canvas}
        width={PIXELS}
        height={PIXELS}
        className="block size-full"
        style={{ imageRendering: 'pixelated' }}
      />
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
