// The world's fixed terrain: every tile's kind follows from its coordinates.
// The game server holds the same rule; both are checked against one table of
// sample tiles (server/content/terrain_samples.json).

export type TerrainKind = 'city' | 'water' | 'mountain' | 'forest' | 'desert' | 'snow' | 'plains';

export const CITY_CENTRE = 250;
export const CITY_RADIUS = 15;

/** The terrain kind of the tile (x, y). Angles in radians, every comparison strict. */
export function terrainAt(x: number, y: number): TerrainKind {
  const dx = x - CITY_CENTRE;
  const dy = y - CITY_CENTRE;
  if (Math.sqrt(dx * dx + dy * dy) < CITY_RADIUS) return 'city';
  const s =
    Math.sin(0.05 * x) * Math.cos(0.05 * y) +
    0.5 * Math.sin(0.1 * x + 0.05 * y) +
    Math.cos(0.08 * y) * Math.sin(0.08 * x);
  if (s > 1.2) return 'water';
  if (s > 0.8) return 'mountain';
  if (s > 0.2 && s < 0.6) return 'forest';
  if (x > 300 && y < 200 && s < 0) return 'desert';
  if (y < 50) return 'snow';
  return 'plains';
}

/** Water and mountains bar the way; every other kind can be walked on. */
export function isPassable(kind: TerrainKind): boolean {
  return kind !== 'water' && kind !== 'mountain';
}

/** The colour each kind is painted in, on the map and the mini maps. */
export const TERRAIN_COLORS: Readonly<Record<TerrainKind, string>> = {
  city: '#8B6914',
  water: '#3D5A80',
  mountain: '#6B6B6B',
  forest: '#2D5016',
  desert: '#C9A959',
  snow: '#E8E8E8',
  plains: '#7C9B6B',
};

/** Cells per side of the world overviews (the mini maps), each cell 10 tiles wide. */
export const OVERVIEW_CELLS = 50;
export const OVERVIEW_STEP = 10;

const overviews = new Map<Readonly<Record<TerrainKind, string>>, readonly string[]>();

/**
 * The colour of every overview cell, row by row, in the given palette: cell
 * (c, r) shows tile (10 c, 10 r). Worked out once per palette.
 */
export function overviewColors(palette: Readonly<Record<TerrainKind, string>>): readonly string[] {
  let colors = overviews.get(palette);
  if (!colors) {
    const cells: string[] = [];
    for (let r = 0; r < OVERVIEW_CELLS; r++) {
      for (let c = 0; c < OVERVIEW_CELLS; c++) {
        cells.push(palette[terrainAt(c * OVERVIEW_STEP, r * OVERVIEW_STEP)]);
      }
    }
    colors = cells;
    overviews.set(palette, colors);
  }
  return colors;
}
