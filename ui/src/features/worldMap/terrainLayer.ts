// The bottom canvas of the map: terrain colour, border, glyph and fog of every
// tile in the window. It keeps what it drew and redraws only what changed: a
// pan or a jump of the window moves the picture by whole device pixels and
// draws the tiles that came into view; a step redraws the tiles whose fog
// changed. Only a new zoom, window size, pixel ratio or graphics setting
// redraws the whole window.

import { TERRAIN_COLORS, terrainAt, type TerrainKind } from '../../shared/terrain';
import { TILE_SIZE } from './constants';
import { tileKey, type Extent } from './rules';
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

export class TerrainLayer {
  private layout = '';
  private origin: Point = { x: 0, y: 0 };
  /** Fog drawn on each window cell, row by row. */
  private fog = new Uint8Array(0);
  private exploredCount = -1;
  private player: Point = { x: -1, y: -1 };
  private glyphsMissing = false;
  private settledAtDraw = 0;
  private readonly fogTiles = new Map<string, HTMLCanvasElement>();
  private readonly sprites = new Map<string, HTMLCanvasElement>();

  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly onPicture: () => void,
  ) {}

  /** Counts tiles drawn by the last call; for tests and the benchmark's curiosity. */
  tilesDrawn = 0;

  draw(scene: TerrainScene): void {
    this.tilesDrawn = 0;
    const ctx = this.canvas.getContext('2d', CANVAS_OPTIONS);
    if (!ctx) return;
    const { extent, zoom, dpr } = scene;
    const layout = `${zoom}|${dpr}|${extent.cols}|${extent.rows}|${scene.lowGraphics}`;
    if (
      layout !== this.layout ||
      (this.glyphsMissing && picturesSettled() !== this.settledAtDraw)
    ) {
      const pitch = pitchAt(zoom) * dpr;
      this.canvas.width = Math.round(extent.cols * pitch);
      this.canvas.height = Math.round(extent.rows * pitch);
      this.layout = layout;
      this.glyphsMissing = false;
      this.settledAtDraw = picturesSettled();
      this.drawAll(ctx, scene);
      return;
    }
    const dCols = scene.origin.x - this.origin.x;
    const dRows = scene.origin.y - this.origin.y;
    if (dCols !== 0 || dRows !== 0) {
      if (Math.abs(dCols) >= extent.cols || Math.abs(dRows) >= extent.rows) {
        this.drawAll(ctx, scene);
        return;
      }
      this.shift(ctx, scene, dCols, dRows);
    }
    if (
      dCols !== 0 ||
      dRows !== 0 ||
      scene.exploredCount !== this.exploredCount ||
      scene.player.x !== this.player.x ||
      scene.player.y !== this.player.y
    ) {
      this.refreshFog(ctx, scene);
    }
  }

  private remember(scene: TerrainScene): void {
    this.origin = { ...scene.origin };
    this.exploredCount = scene.exploredCount;
    this.player = { ...scene.player };
  }

  private drawAll(ctx: CanvasRenderingContext2D, scene: TerrainScene): void {
    const { origin, extent } = scene;
    ctx.clearRect(0, 0, this.canvas.width, this.canvas.height);
    this.fog = new Uint8Array(extent.cols * extent.rows);
    for (let r = 0; r < extent.rows; r++) {
      for (let c = 0; c < extent.cols; c++) {
        this.drawTile(ctx, scene, origin.x + c, origin.y + r, c, r);
      }
    }
    this.remember(scene);
  }

  /** Moves the picture by whole tiles and draws the tiles that came into view. */
  private shift(ctx: CanvasRenderingContext2D, scene: TerrainScene, dCols: number, dRows: number) {
    const { zoom, dpr, extent, origin } = scene;
    const dx = originShift(origin.x, zoom, dpr) - originShift(this.origin.x, zoom, dpr);
    const dy = originShift(origin.y, zoom, dpr) - originShift(this.origin.y, zoom, dpr);
    ctx.save();
    // "copy" leaves nothing of the old picture where the moved one does not reach.
    ctx.globalCompositeOperation = 'copy';
    ctx.drawImage(this.canvas, -dx, -dy);
    ctx.restore();

    const fog = new Uint8Array(extent.cols * extent.rows);
    for (let r = 0; r < extent.rows; r++) {
      const oldR = r + dRows;
      for (let c = 0; c < extent.cols; c++) {
        const oldC = c + dCols;
        const kept = oldC >= 0 && oldC < extent.cols && oldR >= 0 && oldR < extent.rows;
        if (kept) fog[r * extent.cols + c] = this.fog[oldR * extent.cols + oldC] ?? 0;
      }
    }
    this.fog = fog;
    for (let r = 0; r < extent.rows; r++) {
      const oldR = r + dRows;
      for (let c = 0; c < extent.cols; c++) {
        const oldC = c + dCols;
        if (oldC >= 0 && oldC < extent.cols && oldR >= 0 && oldR < extent.rows) continue;
        this.drawTile(ctx, scene, origin.x + c, origin.y + r, c, r);
      }
    }
    this.remember(scene);
  }

  /** Redraws the tiles whose fog is not what was drawn. */
  private refreshFog(ctx: CanvasRenderingContext2D, scene: TerrainScene): void {
    const { origin, extent } = scene;
    for (let r = 0; r < extent.rows; r++) {
      for (let c = 0; c < extent.cols; c++) {
        const x = origin.x + c;
        const y = origin.y + r;
        if (this.fogged(scene, x, y) !== (this.fog[r * extent.cols + c] === 1)) {
          this.drawTile(ctx, scene, x, y, c, r);
        }
      }
    }
    this.remember(scene);
  }

  private fogged(scene: TerrainScene, x: number, y: number): boolean {
    return !(x === scene.player.x && y === scene.player.y) && !scene.explored.has(tileKey(x, y));
  }

  private drawTile(
    ctx: CanvasRenderingContext2D,
    scene: TerrainScene,
    x: number,
    y: number,
    c: number,
    r: number,
  ): void {
    const { origin, zoom, dpr } = scene;
    const sx = tileSpan(x, origin.x, zoom, dpr);
    const sy = tileSpan(y, origin.y, zoom, dpr);
    const w = sx.end - sx.start;
    const h = sy.end - sy.start;
    const kind = terrainAt(x, y);
    const fogged = this.fogged(scene, x, y);
    this.fog[r * scene.extent.cols + c] = fogged ? 1 : 0;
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
        ctx.drawImage(made, sx.start, sy.start);
        return;
      }
      sprite = made;
      this.sprites.set(id, sprite);
    }
    ctx.drawImage(sprite, sx.start, sy.start);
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
