// The bottom of the map: terrain colour, border, glyph and fog of every tile
// in the window, drawn on square chunks of CHUNK × CHUNK tiles, each its own
// canvas placed on the world's grid inside one element that the window's
// origin shifts. A step redraws the few tiles whose fog changed, in the chunk
// that holds them; a pan or a jump of the window moves that element, adds the
// chunks that came into view and takes away those that left, drawing only
// chunks never drawn before: chunks out of view are kept (up to a budget of
// pixels) and shown again as they were, their fog brought up to date. Only a
// new zoom, pixel ratio or graphics setting drops every chunk.
import { TERRAIN_COLORS, terrainAt, type TerrainKind } from '../../shared/terrain';
import { TILE_SIZE } from './constants';
import { onMap, tileKey, type Extent } from './rules';
import {
  CANVAS_OPTIONS,
  decoding,
  picture,
  picturesSettled,
  raster,
  terrainGlyphUrl,
} from './sprites';
import type { Point } from './types';
import { originShift, pitchAt, tileSpan } from './viewport';

export interface TerrainScene {
  origin: Point;
  extent: Extent;
  zoom: number;
  dpr: number;
  player: Point;
  explored: ReadonlySet<string>;
  /** Changes whenever the explored set grows. */
  exploredCount: number;
  /** Fog drawn flat instead of shaded. */
  lowGraphics: boolean;
}

const FOG_FLAT = 'rgba(0, 0, 0, 0.6)';
const BORDER = 'rgba(0, 0, 0, 0.3)';

/** Tiles per side of a chunk. */
export const CHUNK = 8;
/** Device pixels of chunks kept while out of view (about 16 MiB). */
const KEPT_PIXELS = 4_000_000;

interface Chunk {
  key: string;
  canvas: HTMLCanvasElement;
  /** The chunk's first tile. */
  x0: number;
  y0: number;
  /** Fog drawn on each of its tiles, row by row. */
  fog: Uint8Array;
  /** The explored count and hero place its fog was last brought up to date for. */
  checkedFor: string;
  pixels: number;
}

export class TerrainLayer {
  private layout = '';
  /** Every chunk drawn for the current layout, the least recently shown first. */
  private readonly chunks = new Map<string, Chunk>();
  private shown = new Set<Chunk>();
  private shift = '';
  private glyphsMissing = false;
  private settledAtDraw = 0;
  private readonly fogTiles = new Map<string, HTMLCanvasElement>();
  private readonly sprites = new Map<string, HTMLCanvasElement>();

  /** `world` holds the chunks; the layer positions it and them. */
  constructor(
    private readonly world: HTMLElement,
    private readonly onPicture: () => void,
  ) {}

  /** Counts tiles drawn by the last call; for tests and the benchmark's curiosity. */
  tilesDrawn = 0;
  /** Chunks drawn from nothing by the last call. */
  chunksDrawn = 0;

  draw(scene: TerrainScene): void {
    this.tilesDrawn = 0;
    this.chunksDrawn = 0;
    const { origin, extent, zoom, dpr } = scene;
    const layout = `${zoom}|${dpr}|${scene.lowGraphics}`;
    if (
      layout !== this.layout ||
      (this.glyphsMissing && picturesSettled() !== this.settledAtDraw)
    ) {
      this.dropAll();
      this.layout = layout;
      this.glyphsMissing = false;
      this.settledAtDraw = picturesSettled();
    }

    const wanted = new Set<Chunk>();
    const first = { x: Math.floor(origin.x / CHUNK), y: Math.floor(origin.y / CHUNK) };
    const last = {
      x: Math.floor((origin.x + extent.cols - 1) / CHUNK),
      y: Math.floor((origin.y + extent.rows - 1) / CHUNK),
    };
    const checkFor = `${scene.exploredCount}|${scene.player.x},${scene.player.y}`;
    for (let cy = first.y; cy <= last.y; cy++) {
      for (let cx = first.x; cx <= last.x; cx++) {
        const chunk = this.chunkAt(scene, cx, cy);
        if (!chunk) continue;
        if (chunk.checkedFor !== checkFor) this.refreshFog(chunk, scene, checkFor);
        wanted.add(chunk);
      }
    }
    for (const chunk of this.shown) if (!wanted.has(chunk)) chunk.canvas.remove();
    for (const chunk of wanted) if (!this.shown.has(chunk)) this.world.append(chunk.canvas);
    this.shown = wanted;

    const shift = `translate(${-originShift(origin.x, zoom, dpr) / dpr}px, ${
      -originShift(origin.y, zoom, dpr) / dpr
    }px)`;
    if (shift !== this.shift) {
      this.world.style.transform = shift;
      this.shift = shift;
    }
    this.evict();
  }

  private dropAll(): void {
    for (const chunk of this.chunks.values()) chunk.canvas.remove();
    this.chunks.clear();
    this.shown = new Set();
  }

  /** Keeps the chunks out of view within the budget, dropping the least recently shown. */
  private evict(): void {
    let kept = 0;
    for (const chunk of this.chunks.values()) if (!this.shown.has(chunk)) kept += chunk.pixels;
    for (const [key, chunk] of this.chunks) {
      if (kept <= KEPT_PIXELS) break;
      if (this.shown.has(chunk)) continue;
      this.chunks.delete(key);
      kept -= chunk.pixels;
    }
  }

  /** The chunk with its top-left tile at (cx × CHUNK, cy × CHUNK), drawn if new; null off the world. */
  private chunkAt(scene: TerrainScene, cx: number, cy: number): Chunk | null {
    const key = `${cx},${cy}`;
    const known = this.chunks.get(key);
    if (known) {
      // Shown now: the most recently used.
      this.chunks.delete(key);
      this.chunks.set(key, known);
      return known;
    }
    const x0 = cx * CHUNK;
    const y0 = cy * CHUNK;
    if (!onMap(x0, y0)) return null;
    const { zoom, dpr } = scene;
    const pitch = pitchAt(zoom) * dpr;
    const left = Math.round(x0 * pitch);
    const top = Math.round(y0 * pitch);
    const canvas = document.createElement('canvas');
    canvas.width = Math.round((x0 + CHUNK) * pitch) - left;
    canvas.height = Math.round((y0 + CHUNK) * pitch) - top;
    canvas.setAttribute('aria-hidden', 'true');
    canvas.style.cssText = `position:absolute;left:${left / dpr}px;top:${top / dpr}px;width:${
      canvas.width / dpr
    }px;height:${canvas.height / dpr}px`;
    const chunk: Chunk = {
      key,
      canvas,
      x0,
      y0,
      fog: new Uint8Array(CHUNK * CHUNK),
      checkedFor: `${scene.exploredCount}|${scene.player.x},${scene.player.y}`,
      pixels: canvas.width * canvas.height,
    };
    this.chunks.set(key, chunk);
    this.chunksDrawn++;
    const ctx = canvas.getContext('2d', CANVAS_OPTIONS);
    if (!ctx) return chunk;
    for (let r = 0; r < CHUNK; r++) {
      for (let c = 0; c < CHUNK; c++) {
        if (onMap(x0 + c, y0 + r)) this.drawTile(ctx, scene, chunk, c, r, left, top);
      }
    }
    return chunk;
  }

  /** Redraws the chunk's tiles whose fog is not what was drawn. */
  private refreshFog(chunk: Chunk, scene: TerrainScene, checkFor: string): void {
    chunk.checkedFor = checkFor;
    let ctx: CanvasRenderingContext2D | null = null;
    const pitch = pitchAt(scene.zoom) * scene.dpr;
    const left = Math.round(chunk.x0 * pitch);
    const top = Math.round(chunk.y0 * pitch);
    for (let r = 0; r < CHUNK; r++) {
      for (let c = 0; c < CHUNK; c++) {
        const x = chunk.x0 + c;
        const y = chunk.y0 + r;
        if (!onMap(x, y)) continue;
        if (this.fogged(scene, x, y) === (chunk.fog[r * CHUNK + c] === 1)) continue;
        ctx ??= chunk.canvas.getContext('2d', CANVAS_OPTIONS);
        if (!ctx) return;
        this.drawTile(ctx, scene, chunk, c, r, left, top);
      }
    }
  }

  private fogged(scene: TerrainScene, x: number, y: number): boolean {
    return !(x === scene.player.x && y === scene.player.y) && !scene.explored.has(tileKey(x, y));
  }

  private drawTile(
    ctx: CanvasRenderingContext2D,
    scene: TerrainScene,
    chunk: Chunk,
    c: number,
    r: number,
    left: number,
    top: number,
  ): void {
    const { zoom, dpr } = scene;
    const x = chunk.x0 + c;
    const y = chunk.y0 + r;
    // Spans on the world's grid (origin 0), moved to the chunk's corner.
    const sx = tileSpan(x, 0, zoom, dpr);
    const sy = tileSpan(y, 0, zoom, dpr);
    const w = sx.end - sx.start;
    const h = sy.end - sy.start;
    const at = { x: sx.start - left, y: sy.start - top };
    const kind = terrainAt(x, y);
    const fogged = this.fogged(scene, x, y);
    chunk.fog[r * CHUNK + c] = fogged ? 1 : 0;
    this.tilesDrawn++;

    // Tiles of one kind, fog and size look alike: each is painted once into a
    // sprite and copied from then on (one copy instead of four calls a tile).
    // Sprites are opaque, so a copy covers whatever the tile showed before.
    const id = `${kind}|${fogged}|${w}x${h}|${zoom}|${dpr}|${scene.lowGraphics}`;
    let sprite = this.sprites.get(id);
    if (!sprite) {
      const made = document.createElement('canvas');
      made.width = w;
      made.height = h;
      const spriteCtx = made.getContext('2d', CANVAS_OPTIONS);
      if (!spriteCtx) return;
      const complete = this.paintTile(spriteCtx, scene, kind, fogged, w, h);
      // A tile still waiting for its glyph's picture is painted without it, and not kept.
      if (!complete) {
        ctx.drawImage(made, at.x, at.y);
        return;
      }
      sprite = made;
      this.sprites.set(id, sprite);
    }
    ctx.drawImage(sprite, at.x, at.y);
  }

  /** Paints one tile at the corner of `ctx`; false while its glyph's picture is still being decoded. */
  private paintTile(
    ctx: CanvasRenderingContext2D,
    scene: TerrainScene,
    kind: TerrainKind,
    fogged: boolean,
    w: number,
    h: number,
  ): boolean {
    const { zoom, dpr } = scene;
    let complete = true;
    ctx.fillStyle = TERRAIN_COLORS[kind];
    ctx.fillRect(0, 0, w, h);
    const line = Math.max(1, Math.round(dpr));
    ctx.strokeStyle = BORDER;
    ctx.lineWidth = line;
    ctx.strokeRect(line / 2, line / 2, w - line, h - line);

    const url = terrainGlyphUrl(kind);
    if (url) {
      const image = picture(url, this.onPicture);
      if (image) {
        const size = Math.round(TILE_SIZE * zoom * dpr * 0.7);
        const glyph = raster(image, kind, size);
        if (glyph) ctx.drawImage(glyph, Math.round((w - size) / 2), Math.round((h - size) / 2));
      } else if (decoding(url)) {
        // Drawn again, with its glyph, once the picture is decoded. (A picture
        // that failed to decode never comes: the tile without it is final.)
        complete = false;
        this.glyphsMissing = true;
      }
    }

    if (fogged) {
      if (scene.lowGraphics) {
        ctx.fillStyle = FOG_FLAT;
        ctx.fillRect(0, 0, w, h);
      } else {
        ctx.drawImage(this.fogTile(w, h), 0, 0);
      }
    }
    return complete;
  }

  /**
   * The shaded veil of one fogged tile, about as dark as the flat one: a little
   * lighter in the middle and darker at the edges. Made once per tile size.
   */
  private fogTile(w: number, h: number): HTMLCanvasElement {
    const id = `${w}x${h}`;
    let tile = this.fogTiles.get(id);
    if (!tile) {
      tile = document.createElement('canvas');
      tile.width = w;
      tile.height = h;
      const ctx = tile.getContext('2d', CANVAS_OPTIONS);
      if (ctx) {
        const g = ctx.createRadialGradient(w / 2, h / 2, 0, w / 2, h / 2, Math.max(w, h) * 0.75);
        g.addColorStop(0, 'rgba(0, 0, 0, 0.5)');
        g.addColorStop(1, 'rgba(0, 0, 0, 0.72)');
        ctx.fillStyle = g;
        ctx.fillRect(0, 0, w, h);
      }
      this.fogTiles.set(id, tile);
    }
    return tile;
  }
}
