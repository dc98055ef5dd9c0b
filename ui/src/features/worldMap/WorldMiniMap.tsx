import { memo, useEffect, useMemo, useRef } from 'react';
import { useDevicePixelRatio } from '../../shared/useDevicePixelRatio';
import { DOTS, markedDots, terrainDotColors } from './miniMap';
import type { MapMob, Point } from './types';

const SIZE = 200;
let terrainLayer: { dpr: number; canvas: HTMLCanvasElement } | null = null;

/** The terrain dots at `dpr`, drawn once and copied from then on. */
function terrainDots(cell: number, dpr: number): HTMLCanvasElement | null {
  if (terrainLayer?.dpr === dpr) return terrainLayer.canvas;
  const layer = document.createElement('canvas');
  layer.width = Math.round(SIZE * dpr);
  layer.height = Math.round(SIZE * dpr);
  const ctx = layer.getContext('2d');
  if (!ctx) return null;
  ctx.scale(dpr, dpr);
  const colors = terrainDotColors();
  for (let i = 0; i < colors.length; i++) {
    ctx.fillStyle = colors[i] ?? '#000';
    ctx.beginPath();
    ctx.arc(
      (i % DOTS) * cell + cell / 2,
      Math.floor(i / DOTS) * cell + cell / 2,
      cell * 0.45,
      0,
      Math.PI * 2,
    );
    ctx.fill();
  }
  terrainLayer = { dpr, canvas: layer };
  return layer;
}

/** The mini map card: drawn on a canvas from the current state; it ignores the pointer. */
export const WorldMiniMap = memo(function WorldMiniMap({
  player,
  mobs,
}: {
  player: Point;
  mobs: readonly MapMob[];
}) {
  const canvas = useRef<HTMLCanvasElement | null>(null);
  // The canvas is backed at the window's density, so it is sharp at any scale.
  const dpr = useDevicePixelRatio();
  const { x, y } = player;
  // Only dots on exact multiples of 10 are marked, so most moves change
  // nothing here: the canvas is drawn again only when the marks change.
  const marks = useMemo(() => [...markedDots({ x, y }, mobs)], [x, y, mobs]);
  const signature = marks.join(';');
  const latest = useRef(marks);
  useEffect(() => {
    latest.current = marks;
  });

  // What the canvas shows now, so that a change redraws only the dots it touches.
  // A new density clears the canvas, so everything is drawn again then.
  const drawn = useRef<{ dpr: number; marks: ReadonlyMap<number, 'player' | 'enemy'> } | null>(
    null,
  );

  useEffect(() => {
    const ctx = canvas.current?.getContext('2d');
    if (!ctx) return;
    const cell = SIZE / DOTS;
    const background = terrainDots(cell, dpr);
    if (!background) return;
    const marks = new Map(latest.current);
    const before = drawn.current?.dpr === dpr ? drawn.current.marks : null;
    drawn.current = { dpr, marks };

    // The player's dot is larger than its cell, so a changed dot's whole
    // neighbourhood is cleared and drawn again.
    let areas: { x: number; y: number; w: number; h: number }[] | null = null;
    if (before) {
      areas = [];
      for (const i of new Set([...before.keys(), ...marks.keys()])) {
        if (before.get(i) === marks.get(i)) continue;
        areas.push({
          x: ((i % DOTS) - 1) * cell,
          y: (Math.floor(i / DOTS) - 1) * cell,
          w: 3 * cell,
          h: 3 * cell,
        });
      }
      if (areas.length === 0) return;
    }
    const near = (i: number) =>
      areas === null ||
      areas.some((a) => {
        const cx = (i % DOTS) * cell + cell / 2;
        const cy = Math.floor(i / DOTS) * cell + cell / 2;
        return cx > a.x - cell && cx < a.x + a.w + cell && cy > a.y - cell && cy < a.y + a.h + cell;
      });

    ctx.save();
    // Drawn in CSS pixels; the backing store has `dpr` device pixels to each.
    ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
    if (areas) {
      ctx.beginPath();
      for (const a of areas) ctx.rect(a.x, a.y, a.w, a.h);
      ctx.clip();
      for (const a of areas) {
        ctx.clearRect(a.x, a.y, a.w, a.h);
        ctx.drawImage(background, a.x * dpr, a.y * dpr, a.w * dpr, a.h * dpr, a.x, a.y, a.w, a.h);
      }
    } else {
      ctx.clearRect(0, 0, SIZE, SIZE);
      ctx.drawImage(background, 0, 0, SIZE, SIZE);
    }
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
    let own: number | null = null;
    for (const [i, mark] of marks) {
      if (mark === 'player') own = i;
      else if (near(i)) dot(i, '#ef4444', cell * 0.5);
    }
    // The player's dot last, larger, so it stays visible over its neighbours.
    if (own !== null && near(own)) dot(own, '#3b82f6', cell * 0.9);
    ctx.restore();
  }, [signature, dpr]);

  return (
    <section className="bg-card border-border rounded-xl border p-4">
      <h2 className="mb-2 font-semibold">Mini Map</h2>
      <canvas
        ref={canvas}
        width={Math.round(SIZE * dpr)}
        height={Math.round(SIZE * dpr)}
        aria-label="Mini map"
        className="pointer-events-none mx-auto block aspect-square w-full max-w-[200px] rounded-md bg-slate-950"
      />
      <p className="text-muted-foreground mt-2 text-center text-xs">Blue = You • Red = Enemies</p>
    </section>
  );
});
