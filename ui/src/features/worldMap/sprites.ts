// The map's pictures: the terrain glyphs, the enemy glyphs and the hero
// pictures. Each picture is decoded once; for each size it is drawn at, it is
// rasterised once into a small canvas, so drawing a glyph on a tile is a plain
// copy of pixels.

import type { TerrainKind } from '../../shared/terrain';
import type { GlyphShape } from './glyphs';

/**
 * The map's canvases ask to be drawn in main memory: on a machine without a
 * graphics processor an accelerated canvas would only be emulated.
 */
export const CANVAS_OPTIONS: CanvasRenderingContext2DSettings = { willReadFrequently: true };

type Shape = readonly (readonly ['path', string] | readonly ['circle', number, number, number])[];

/** Outline glyphs on a 24 × 24 grid, stroked 2 wide with round ends. */
const SHAPES: Readonly<Record<GlyphShape | 'castle' | 'mountain' | 'tree', Shape>> = {
  castle: [
    ['path', 'M10 5V3'],
    ['path', 'M14 5V3'],
    ['path', 'M15 21v-3a3 3 0 0 0-6 0v3'],
    ['path', 'M18 3v8'],
    ['path', 'M18 5H6'],
    ['path', 'M22 11H2'],
    ['path', 'M22 9v10a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V9'],
    ['path', 'M6 3v8'],
  ],
  mountain: [
    [
      'path',
      'M9.895 2.553a1 1 0 0 0-1.777-.021l-.061.135-6 17A1 1 0 0 0 3 21h18a1 1 0 0 0 .942-1.336l-5-14a1 1 0 0 0-1.717-.296l-1.208 1.993a1 1 0 0 1-1.752-.067z',
    ],
  ],
  tree: [
    [
      'path',
      'm17 14 3 3.3a1 1 0 0 1-.7 1.7H4.7a1 1 0 0 1-.7-1.7L7 14h-.3a1 1 0 0 1-.7-1.7L9 9h-.2A1 1 0 0 1 8 7.3L12 3l4 4.3a1 1 0 0 1-.8 1.7H15l3 3.3a1 1 0 0 1-.7 1.7z',
    ],
    ['path', 'M12 22v-3'],
  ],
  flame: [
    [
      'path',
      'M12 3q1 4 4 6.5t3 5.5a1 1 0 0 1-14 0 5 5 0 0 1 1-3 1 1 0 0 0 5 0c0-2-1.5-3-1.5-5q0-2 2.5-4',
    ],
  ],
  sword: [
    ['path', 'm11 19-6-6'],
    ['path', 'm5 21-2-2'],
    ['path', 'm8 16-4 4'],
    ['path', 'M9.5 17.5 20.414 6.586A2 2 0 0 0 21 5.172V3h-2.172a2 2 0 0 0-1.414.586L6.5 14.5'],
  ],
  sparkles: [
    [
      'path',
      'M11.017 2.814a1 1 0 0 1 1.966 0l1.051 5.558a2 2 0 0 0 1.594 1.594l5.558 1.051a1 1 0 0 1 0 1.966l-5.558 1.051a2 2 0 0 0-1.594 1.594l-1.051 5.558a1 1 0 0 1-1.966 0l-1.051-5.558a2 2 0 0 0-1.594-1.594l-5.558-1.051a1 1 0 0 1 0-1.966l5.558-1.051a2 2 0 0 0 1.594-1.594z',
    ],
    ['path', 'M20 2v4'],
    ['path', 'M22 4h-4'],
    ['circle', 4, 20, 2],
  ],
  shield: [
    [
      'path',
      'M20 13c0 5-3.5 7.5-7.66 8.95a1 1 0 0 1-.67-.01C7.5 20.5 4 18 4 13V6a1 1 0 0 1 1-1c2 0 4.5-1.2 6.24-2.72a1.17 1.17 0 0 1 1.52 0C14.51 3.81 17 5 19 5a1 1 0 0 1 1 1z',
    ],
  ],
  skull: [
    ['path', 'm12.5 17-.5-1-.5 1z'],
    [
      'path',
      'M15 22a1 1 0 0 0 1-1v-1a2 2 0 0 0 1.56-3.25 8 8 0 1 0-11.12 0A2 2 0 0 0 8 20v1a1 1 0 0 0 1 1z',
    ],
    ['circle', 15, 12, 1],
    ['circle', 9, 12, 1],
  ],
  target: [
    ['circle', 12, 12, 10],
    ['circle', 12, 12, 6],
    ['circle', 12, 12, 2],
  ],
};

function svgText(shape: Shape, stroke: string, opacity: number): string {
  const parts = shape
    .map((p) =>
      p[0] === 'path' ? `<path d='${p[1]}'/>` : `<circle cx='${p[1]}' cy='${p[2]}' r='${p[3]}'/>`,
    )
    .join('');
  return `<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24' fill='none' stroke='${stroke}' stroke-opacity='${opacity}' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>${parts}</svg>`;
}

const svgUrl = (text: string) => `data:image/svg+xml,${encodeURIComponent(text)}`;

/** Castle (amber), mountain (dark grey) and tree (dark green), half transparent. */
const TERRAIN_GLYPHS: Partial<Record<TerrainKind, string>> = {
  city: svgUrl(svgText(SHAPES.castle, '#fbbf24', 0.5)),
  mountain: svgUrl(svgText(SHAPES.mountain, '#262626', 0.5)),
  forest: svgUrl(svgText(SHAPES.tree, '#14532d', 0.5)),
};

export const terrainGlyphUrl = (kind: TerrainKind): string | undefined => TERRAIN_GLYPHS[kind];

export const mobGlyphUrl = (shape: GlyphShape, hex: string): string =>
  svgUrl(svgText(SHAPES[shape], hex, 1));

/** The navigation arrow of the plain hero disc, white. */
export const ARROW_URL = svgUrl(
  svgText(
    [
      [
        'path',
        'M10.03 15.76a3 3 0 0 0-1.8-1.8l-5.71-2.08a1 1 0 0 1 .1-1.8l17-7a1 1 0 0 1 1.3 1.3l-7 17a1 1 0 0 1-1.86-.04z',
      ],
    ],
    '#ffffff',
    1,
  ),
);

const decoded = new Map<string, HTMLImageElement | 'pending' | 'failed'>();
let settled = 0;

/** Grows each time a picture has been decoded (or failed to be). */
export const picturesSettled = (): number => settled;
const waiting = new Set<() => void>();

/**
 * The decoded picture at `url`, or null while it is still being decoded (or
 * could not be); `onReady` runs once a picture asked for is there.
 */
export function picture(url: string, onReady: () => void): HTMLImageElement | null {
  const known = decoded.get(url);
  if (known instanceof HTMLImageElement) return known;
  if (known === 'failed' || typeof Image === 'undefined') return null;
  waiting.add(onReady);
  if (known === 'pending') return null;
  decoded.set(url, 'pending');
  const image = new Image();
  image.src = url;
  const done = (ok: boolean) => {
    decoded.set(url, ok ? image : 'failed');
    settled++;
    const callbacks = [...waiting];
    waiting.clear();
    callbacks.forEach((c) => c());
  };
  if (typeof image.decode === 'function') {
    image.decode().then(
      () => done(true),
      () => done(false),
    );
  } else {
    image.onload = () => done(true);
    image.onerror = () => done(false);
  }
  return null;
}

/** True while the picture at `url` is being decoded. */
export const decoding = (url: string): boolean => decoded.get(url) === 'pending';

const rasters = new Map<string, HTMLCanvasElement>();

/** A picture rasterised at `size` device pixels square, made once per size. */
export function raster(
  image: HTMLImageElement,
  key: string,
  size: number,
): HTMLCanvasElement | null {
  const id = `${key}@${size}`;
  let canvas = rasters.get(id);
  if (!canvas) {
    canvas = document.createElement('canvas');
    canvas.width = canvas.height = Math.max(1, size);
    const ctx = canvas.getContext('2d', CANVAS_OPTIONS);
    if (!ctx) return null;
    ctx.imageSmoothingQuality = 'high';
    ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
    rasters.set(id, canvas);
  }
  return canvas;
}
