import { memo, useEffect, useMemo, useRef } from 'react';
import { DOTS, markedDots, terrainDotColors } from './miniMap';
import type { MapMob, Point } from './types';

const SIZE = 200;
let terrainLayer: HTMLCanvasElement | null = null;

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
  // Only dots on exact multiples of 10 are marked, so most moves change
  // nothing here: the canvas is drawn again only when the marks change.
  const marks = useMemo(() => [...markedDots({ x, y }, mobs)], [x, y, mobs]);
  const signature = marks.join(';');
  const latest = useRef(marks);
  useEffect(() => {
    latest.current = marks;
  });

  useEffect(() => {
    const ctx = canvas.current?.getContext('2d');
    if (!ctx) return;
    const cell = SIZE / DOTS;
    const dot = (i: number, color: string, radius: number) => {
      ctx.fillStyle = color;
      ctx.beginPath();
      ctx.arc(
        (i % DOTS) * cell + cell / 2,
        Math.floor(i / DOTS) * cell + cell / 2,
        radius,
        0,
        Math.PI * 2,
      );
      ctx.fill();
    };
    // The terrain dots are drawn once and copied; only the marked dots are drawn each time.
    if (!terrainLayer) {
      terrainLayer = document.createElement('canvas');
      terrainLayer.width = SIZE;
      terrainLayer.height = SIZE;
      const layer = terrainLayer.getContext('2d');
      if (!layer) return;
      const colors = terrainDotColors();
      for (let i = 0; i < colors.length; i++) {
        layer.fillStyle = colors[i] ?? '#000';
        layer.beginPath();
        layer.arc(
          (i % DOTS) * cell + cell / 2,
          Math.floor(i / DOTS) * cell + cell / 2,
          cell * 0.45,
          0,
          Math.PI * 2,
        );
        layer.fill();
      }
    }
    ctx.clearRect(0, 0, SIZE, SIZE);
    ctx.drawImage(terrainLayer, 0, 0);
    let own: number | null = null;
    for (const [i, mark] of latest.current) {
      if (mark === 'player') own = i;
      else dot(i, '#ef4444', cell * 0.5);
    }
    // The player's dot last, larger, so it stays visible over its neighbours.
    if (own !== null) dot(own, '#3b82f6', cell * 0.9);
  }, [signature]);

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
