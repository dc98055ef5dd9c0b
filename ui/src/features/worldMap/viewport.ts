// What the map frame actually shows and where each tile is on screen.
//
// The window of tiles is the zoom's window size, cut to the columns and rows
// that fit the room the page gives the frame (its width, and at most 70 % of
// the window's height), so every tile of the window is on screen.
//
// Tiles are placed on a world-anchored grid: tile x starts at x × pitch CSS
// pixels from the world's left edge, and the frame shows that grid shifted by
// the origin's position rounded to whole device pixels. Rounding the origin,
// not each tile, keeps every tile's edges where they were drawn before, so the
// picture can be moved by whole device pixels when the window pans.

import { TILE_GAP, TILE_PITCH, ZOOM_LEVELS } from './constants';
import { clamp, onMap, windowSizeAt, type Extent } from './rules';
import type { Point } from './types';

/** Room for the frame, in CSS pixels; Infinity where the page has not been laid out. */
export interface FrameSpace {
  width: number;
  height: number;
}

export const UNMEASURED: FrameSpace = { width: Infinity, height: Infinity };

/** The frame's border, on each side, in CSS pixels. */
export const FRAME_BORDER = 1;
/** The frame takes at most this share of the window's height. */
export const FRAME_HEIGHT_SHARE = 0.7;

export const zoomAt = (zoomIndex: number): number => ZOOM_LEVELS[zoomIndex] ?? 1;
export const pitchAt = (zoom: number): number => TILE_PITCH * zoom;

/** Columns and rows shown at a zoom level in the given room: at least 1, at most the window size. */
export function visibleWindow(zoomIndex: number, space: FrameSpace): Extent {
  const n = windowSizeAt(zoomIndex);
  const pitch = pitchAt(zoomAt(zoomIndex));
  const fit = (room: number) =>
    Number.isFinite(room) ? clamp(Math.floor((room - 2 * FRAME_BORDER) / pitch), 1, n) : n;
  return { cols: fit(space.width), rows: fit(space.height) };
}

/** The canvas size in CSS pixels for a window: whole tiles with their gaps. */
export function canvasSize(extent: Extent, zoom: number): { width: number; height: number } {
  const pitch = pitchAt(zoom);
  return { width: extent.cols * pitch, height: extent.rows * pitch };
}

/**
 * How far the world grid is shifted for an origin, in device pixels: the
 * origin's position rounded to a whole device pixel.
 */
export const originShift = (origin: number, zoom: number, dpr: number): number =>
  Math.round(origin * pitchAt(zoom) * dpr);

/** Edges of tile column (or row) `t`, in device pixels of the canvas: [start, end). */
export function tileSpan(
  t: number,
  origin: number,
  zoom: number,
  dpr: number,
): { start: number; end: number } {
  const shift = originShift(origin, zoom, dpr);
  const p = pitchAt(zoom) * dpr;
  const gap = Math.max(1, Math.round(TILE_GAP * zoom * dpr));
  const start = Math.round(t * p) - shift;
  return { start, end: Math.round((t + 1) * p) - gap - shift };
}

/**
 * The tile under a point of the canvas (CSS pixels from its top-left corner),
 * or null when the point is outside the window or the world. A point in the
 * gap after a tile belongs to that tile.
 */
export function tileAtPoint(
  px: number,
  py: number,
  origin: Point,
  extent: Extent,
  zoom: number,
  dpr: number,
): Point | null {
  const p = pitchAt(zoom) * dpr;
  // Tile t covers device pixels [round(t × p), round((t + 1) × p)) of the world grid.
  const col = (v: number, o: number) => {
    const d = v * dpr + originShift(o, zoom, dpr);
    let t = Math.floor(d / p);
    if (Math.round((t + 1) * p) <= d) t++;
    else if (Math.round(t * p) > d) t--;
    return t;
  };
  const x = col(px, origin.x);
  const y = col(py, origin.y);
  if (x < origin.x || x >= origin.x + extent.cols || y < origin.y || y >= origin.y + extent.rows)
    return null;
  return onMap(x, y) ? { x, y } : null;
}

/** A tile's box on the canvas in CSS pixels (left, top, size), for placing things over it. */
export function tileBox(
  x: number,
  y: number,
  origin: Point,
  zoom: number,
  dpr: number,
): { left: number; top: number; size: number } {
  const sx = tileSpan(x, origin.x, zoom, dpr);
  const sy = tileSpan(y, origin.y, zoom, dpr);
  return { left: sx.start / dpr, top: sy.start / dpr, size: (sx.end - sx.start) / dpr };
}
