import { memo, useEffect, useRef } from 'react';
import { DOTS, markedDots, terrainDotColors } from './miniMap';
import type { MapMob, Point } from './types';

const SIZE = 200;

/** The mini map card: drawn on a canvas from the current state; it ignores the pointer. */
export const WorldMiniMap = memo(function WorldMiniMap({
  player,
  mobs,
}: {
  player: Point;
  mobs: readonly MapMob[];
}) {
  const canvas = useRef<HTMLCanvasElement | null>(null);
  const { x, y } = player;

  useEffect(() => {
    const ctx = canvas.current?.getContext('2d');
    if (!ctx) return;
    const cell = SIZE / DOTS;
    const colors = terrainDotColors();
    const marks = markedDots({ x, y }, mobs);
    ctx.clearRect(0, 0, SIZE, SIZE);
    for (let i = 0; i < colors.length; i++) {
      const mark = marks.get(i);
      ctx.fillStyle =
        mark === 'player' ? '#3b82f6' : mark === 'enemy' ? '#ef4444' : (colors[i] ?? '#000');
      const cx = (i % DOTS) * cell + cell / 2;
      const cy = Math.floor(i / DOTS) * cell + cell / 2;
      ctx.beginPath();
      ctx.arc(cx, cy, mark === 'player' ? cell * 0.75 : cell * 0.45, 0, Math.PI * 2);
      ctx.fill();
    }
  }, [x, y, mobs]);

  return (
    <section className="bg-card border-border rounded-xl border p-4">
      <h2 className="mb-2 font-semibold">Mini Map</h2>
      <canvas
        ref={canvas}
        width={SIZE}
        height={SIZE}
        aria-label="Mini map"
        className="pointer-events-none mx-auto block aspect-square w-full max-w-[200px] rounded-md bg-slate-950"
      />
      <p className="text-muted-foreground mt-2 text-center text-xs">Blue = You • Red = Enemies</p>
    </section>
  );
});
