import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { explore } from './rules';
import { CHUNK, TerrainLayer, type TerrainScene } from './terrainLayer';
import { tileSpan } from './viewport';

// Glyph pictures never arrive here: every tile is its colour, border and fog.
vi.mock('./sprites', async (original) => ({
  ...(await original<typeof import('./sprites')>()),
  picture: () => null,
  decoding: () => false,
}));

/** Where each canvas had sprites copied to, in its own device pixels. */
const copies = new Map<HTMLCanvasElement, { x: number; y: number }[]>();

beforeEach(() => {
  copies.clear();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (
    this: HTMLCanvasElement,
  ) {
    const record = (canvas: HTMLCanvasElement, x: number, y: number) =>
      copies.set(canvas, [...(copies.get(canvas) ?? []), { x, y }]);
    return {
      fillRect: () => {},
      strokeRect: () => {},
      clearRect: () => {},
      createRadialGradient: () => ({ addColorStop: () => {} }),
      drawImage: (_image: unknown, x: number, y: number) => record(this, x, y),
    } as unknown as CanvasRenderingContext2D;
  } as unknown as typeof HTMLCanvasElement.prototype.getContext);
});
afterEach(() => vi.restoreAllMocks());

function scene(
  partial: Partial<Omit<TerrainScene, 'explored'>> = {},
): TerrainScene & { explored: Set<string> } {
  const explored = new Set<string>();
  return {
    origin: { x: 100, y: 100 },
    extent: { cols: 20, rows: 12 },
    zoom: 1,
    dpr: 1,
    player: { x: 110, y: 106 },
    explored,
    exploredCount: explore(explored, 110, 106, 2),
    lowGraphics: true,
    ...partial,
  };
}

const px = (text: string) => Number(text.replace('px', ''));

describe('terrain chunks', () => {
  it('covers the window with chunks whose tiles land where the window grid puts them', () => {
    for (const [zoom, dpr, origin] of [
      [1, 1, { x: 100, y: 100 }],
      [0.65, 1.5, { x: 37, y: 203 }],
    ] as const) {
      const world = document.createElement('div');
      const layer = new TerrainLayer(world, () => {});
      const s = scene({ zoom, dpr, origin, player: { x: origin.x + 3, y: origin.y + 2 } });
      layer.draw(s);
      const chunks = [...world.querySelectorAll('canvas')];
      const across = Math.floor((origin.x + 19) / CHUNK) - Math.floor(origin.x / CHUNK) + 1;
      const down = Math.floor((origin.y + 11) / CHUNK) - Math.floor(origin.y / CHUNK) + 1;
      expect(chunks).toHaveLength(across * down);
      const shift = world.style.transform.match(/translate\((-?[\d.]+)px, (-?[\d.]+)px\)/);
      // Every copy, placed by its chunk and the world's shift, starts at the
      // tile's edge in the window (in device pixels), as the overlay expects.
      const starts = new Set<string>();
      for (const canvas of chunks) {
        for (const c of copies.get(canvas) ?? []) {
          const x = Math.round((px(canvas.style.left) + Number(shift?.[1])) * dpr) + c.x;
          const y = Math.round((px(canvas.style.top) + Number(shift?.[2])) * dpr) + c.y;
          starts.add(`${x},${y}`);
        }
      }
      for (const t of [0, 7, 19]) {
        const x = tileSpan(origin.x + t, origin.x, zoom, dpr).start;
        const y = tileSpan(origin.y + 11, origin.y, zoom, dpr).start;
        expect(starts.has(`${x},${y}`)).toBe(true);
      }
    }
  });

  it('a step redraws only the tiles whose fog changed', () => {
    const world = document.createElement('div');
    const layer = new TerrainLayer(world, () => {});
    const s = scene();
    layer.draw(s);
    const added = explore(s.explored, 111, 106, 2);
    layer.draw({ ...s, player: { x: 111, y: 106 }, exploredCount: s.exploredCount + added });
    expect(added).toBe(5);
    expect(layer.chunksDrawn).toBe(0);
    expect(layer.tilesDrawn).toBe(5);
    // Nothing changed: nothing drawn.
    layer.draw({ ...s, player: { x: 111, y: 106 }, exploredCount: s.exploredCount + added });
    expect(layer.tilesDrawn).toBe(0);
  });

  it('shows a window seen before from its kept chunks, its fog brought up to date', () => {
    const world = document.createElement('div');
    const layer = new TerrainLayer(world, () => {});
    const s = scene();
    layer.draw(s);
    const shown = new Set(world.querySelectorAll('canvas'));
    layer.draw({ ...s, origin: { x: 160, y: 100 } });
    expect(layer.chunksDrawn).toBeGreaterThan(0);
    expect([...world.querySelectorAll('canvas')].some((c) => shown.has(c))).toBe(false);

    // Back home after the explored set grew there: the same canvases, five tiles redrawn.
    const added = explore(s.explored, 111, 106, 2);
    layer.draw({ ...s, player: { x: 111, y: 106 }, exploredCount: s.exploredCount + added });
    expect(layer.chunksDrawn).toBe(0);
    expect(layer.tilesDrawn).toBe(5);
    expect(new Set(world.querySelectorAll('canvas'))).toEqual(shown);

    // Another zoom draws every chunk anew.
    layer.draw({ ...s, zoom: 0.5 });
    expect(layer.chunksDrawn).toBe(world.querySelectorAll('canvas').length);
  });
});
