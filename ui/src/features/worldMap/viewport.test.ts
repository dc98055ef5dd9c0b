import { describe, expect, it } from 'vitest';
import { ZOOM_LEVELS } from './constants';
import { followOrigin, inWindow, centredOrigin, type Extent } from './rules';
import type { Point } from './types';
import { tileAtPoint, tileBox, visibleWindow } from './viewport';

const origin = { x: 100, y: 200 };
const full = { cols: 40, rows: 40 };

describe('screen and world', () => {
  // zoom, dpr, point on the canvas (CSS px), tile under it.
  it.each([
    [0.5, 1, [0, 0], { x: 100, y: 200 }],
    [0.5, 1, [17, 8], { x: 101, y: 200 }], // tile 101 starts at pixel 17 (16.5 rounded)
    [0.5, 1, [16.9, 8], { x: 100, y: 200 }],
    [0.65, 1, [100, 50], { x: 104, y: 202 }],
    [0.8, 2, [300, 26.5], { x: 111, y: 201 }],
    [1, 1, [32.9, 0], { x: 100, y: 200 }], // the gap after a tile belongs to it
    [1, 1, [33, 65.9], { x: 101, y: 201 }],
    [1, 2, [33, 66], { x: 101, y: 202 }],
    [1.25, 1, [41.3, 82.4], { x: 101, y: 201 }],
    [1.5, 1, [500, 99], { x: 110, y: 202 }],
    [2, 1, [65.9, 66], { x: 100, y: 201 }],
    [2.5, 1.5, [82.5, 412], { x: 100, y: 204 }], // 123.75 device px, rounded up
    [2.5, 1.5, [83, 412], { x: 101, y: 204 }],
  ] as const)(
    'at zoom %d and pixel ratio %d, point %j is on tile %j',
    (zoom, dpr, [px, py], tile) => {
      expect(tileAtPoint(px, py, origin, full, zoom, dpr)).toEqual(tile);
    },
  );

  it('finds every tile of the window at the middle of the box it is drawn in', () => {
    for (const zoom of ZOOM_LEVELS) {
      for (const dpr of [1, 1.25, 2]) {
        const o = { x: 237, y: 481 };
        const extent = { cols: 19, rows: 19 };
        for (let c = 0; c < extent.cols; c++) {
          const b = tileBox(o.x + c, o.y + c, o, zoom, dpr);
          const mid = b.left + b.size / 2;
          expect(tileAtPoint(mid, mid, o, extent, zoom, dpr)).toEqual({ x: o.x + c, y: o.y + c });
        }
        // The first tile starts at the canvas's corner whatever the rounding.
        expect(tileBox(o.x, o.y, o, zoom, dpr)).toMatchObject({ left: 0, top: 0 });
      }
    }
  });

  it('finds nothing outside the window or the world', () => {
    const small = { cols: 10, rows: 5 };
    expect(tileAtPoint(-1, 5, origin, small, 1, 1)).toBeNull();
    expect(tileAtPoint(10 * 33, 5, origin, small, 1, 1)).toBeNull();
    expect(tileAtPoint(5, 5 * 33, origin, small, 1, 1)).toBeNull();
    expect(tileAtPoint(5, 5, { x: 495, y: 495 }, { cols: 10, rows: 10 }, 1, 1)).toEqual({
      x: 495,
      y: 495,
    });
    expect(tileAtPoint(5 * 33 + 1, 5, { x: 495, y: 495 }, { cols: 10, rows: 10 }, 1, 1)).toBeNull();
  });
});

describe('visible window', () => {
  it('keeps to the whole tiles that fit the frame at each zoom', () => {
    // The smallest window (1200 × 700): 70 % of its height is 490 px, and the
    // map's slot beside the side column is about 790 px wide.
    const smallest = { width: 790, height: 490 };
    expect(ZOOM_LEVELS.map((_, i) => visibleWindow(i, smallest))).toEqual([
      { cols: 40, rows: 29 },
      { cols: 36, rows: 22 },
      { cols: 29, rows: 18 },
      { cols: 23, rows: 14 },
      { cols: 19, rows: 11 },
      { cols: 15, rows: 9 },
      { cols: 11, rows: 7 },
      { cols: 9, rows: 5 },
    ]);
    // Room to spare: the zoom's window size; no room: one tile.
    expect(visibleWindow(3, { width: 5000, height: 5000 })).toEqual({ cols: 31, rows: 31 });
    expect(visibleWindow(7, { width: 20, height: 20 })).toEqual({ cols: 1, rows: 1 });
    expect(visibleWindow(3, { width: Infinity, height: Infinity })).toEqual({ cols: 31, rows: 31 });
  });

  /** Walks from the centre of the world to an edge and beyond, following as the page does. */
  function walk(extent: Extent, from: Point, dx: number, dy: number, steps: number) {
    let player = from;
    let origin = centredOrigin(player, extent);
    const seen: Point[] = [];
    for (let i = 0; i < steps; i++) {
      player = {
        x: Math.min(499, Math.max(0, player.x + dx)),
        y: Math.min(499, Math.max(0, player.y + dy)),
      };
      origin = followOrigin(origin, player, extent);
      if (!inWindow(origin, extent, player)) seen.push(player);
    }
    return { seen, origin, player };
  }

  it.each([
    ['east', 1, 0],
    ['west', -1, 0],
    ['south', 0, 1],
    ['north', 0, -1],
  ] as const)('keeps the hero in the window walking %s to the edge', (_, dx, dy) => {
    for (const extent of [
      { cols: 31, rows: 19 }, // 100 % in the default window
      { cols: 23, rows: 14 }, // 100 % in the smallest window
      { cols: 9, rows: 5 }, // 250 % in the smallest window
      { cols: 40, rows: 40 },
    ]) {
      const { seen, player, origin } = walk(extent, { x: 250, y: 250 }, dx, dy, 260);
      expect(seen).toEqual([]);
      // At the edge the window touches the edge too.
      if (dx > 0) expect(origin.x).toBe(500 - extent.cols);
      if (dx < 0) expect(origin.x).toBe(0);
      if (dy > 0) expect(origin.y).toBe(500 - extent.rows);
      if (dy < 0) expect(origin.y).toBe(0);
      expect(inWindow(origin, extent, player)).toBe(true);
    }
  });

  it('jumps back to the hero near an edge even within the drift the follow rule allows', () => {
    // 31 rows: the centred origin of a hero at row 499 is 469; an origin of 465
    // is only 4 from it, yet shows rows 465–495.
    expect(followOrigin({ x: 235, y: 465 }, { x: 250, y: 499 }, { cols: 31, rows: 31 })).toEqual({
      x: 235,
      y: 469,
    });
  });
});
