// The terrain glyphs as small images. A tile shows its glyph as a background
// image, which the engine rasterises once and then copies; drawing the same
// glyph as inline vector paths on hundreds of tiles made every repaint of the
// map slow.

import type { TerrainKind } from '../../shared/terrain';

const svg = (stroke: string, paths: string[]): string =>
  `url("data:image/svg+xml,${encodeURIComponent(
    `<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='${stroke}' stroke-opacity='0.5' stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>${paths
      .map((d) => `<path d='${d}'/>`)
      .join('')}</svg>`,
  )}")`;

/** Castle (amber), mountain (dark grey) and tree (dark green), half transparent. */
export const TERRAIN_GLYPH_IMAGES: Partial<Record<TerrainKind, string>> = {
  city: svg('#fbbf24', [
    'M10 5V3',
    'M14 5V3',
    'M15 21v-3a3 3 0 0 0-6 0v3',
    'M18 3v8',
    'M18 5H6',
    'M22 11H2',
    'M22 9v10a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V9',
    'M6 3v8',
  ]),
  mountain: svg('#262626', [
    'M9.895 2.553a1 1 0 0 0-1.777-.021l-.061.135-6 17A1 1 0 0 0 3 21h18a1 1 0 0 0 .942-1.336l-5-14a1 1 0 0 0-1.717-.296l-1.208 1.993a1 1 0 0 1-1.752-.067z',
  ]),
  forest: svg('#14532d', [
    'm17 14 3 3.3a1 1 0 0 1-.7 1.7H4.7a1 1 0 0 1-.7-1.7L7 14h-.3a1 1 0 0 1-.7-1.7L9 9h-.2A1 1 0 0 1 8 7.3L12 3l4 4.3a1 1 0 0 1-.8 1.7H15l3 3.3a1 1 0 0 1-.7 1.7z',
    'M12 22v-3',
  ]),
};
