// The top canvas of the map: what stands on the terrain. The pointer's
// border, the enemy tokens, the neighbour highlight, the selected tile's ring,
// the hero with its ring, the hero's name and damage numbers.
//
// Every call lists what it would draw, each piece with the box it covers and a
// signature of how it looks, and compares the list with the one drawn before.
// Only the boxes of pieces that appeared, went or changed are cleared and
// drawn again (everything that reaches into them, in the usual order), so a
// step or an enemy tick repaints a few tiles' worth of pixels instead of the
// whole window: the engine's cost of a frame grows with the area repainted.

import { terrainAt } from '../../shared/terrain';
import { TILE_SIZE } from './constants';
import { behaviorStroke, mobGlyph } from './glyphs';
import { onMap, tileKey, type Extent } from './rules';
import { ARROW_URL, CANVAS_OPTIONS, mobGlyphUrl, picture, raster } from './sprites';
import type { MapMob, Point } from './types';
import { pitchAt, tileSpan } from './viewport';
import { changedBoxes, intersects, type Box, type Piece } from './dirtyRegion';

/** A damage figure shown over a tile for a moment. */
export interface DamageMark {
  id: number;
  x: number;
  y: number;
  amount: number;
  /** Taken by the player (red) or dealt by the player (amber). */
  taken: boolean;
}

export interface OverlayScene {
  origin: Point;
  extent: Extent;
  zoom: number;
  dpr: number;
  player: Point;
  heroUrl: string | null;
  /** The name drawn above the hero, or null for none. */
  playerName: string | null;
  mobsByTile: ReadonlyMap<string, MapMob>;
  selectedMobId: string | null;
  selectedTile: Point | null;
  hover: Point | null;
  /** Damage figures to draw; empty when they are turned off. */
  damage: readonly DamageMark[];
}

const ACCENT = 'hsl(25 95% 53%)';
const HERO_BLUE = '#3b82f6';
const NEIGHBOURS: readonly Point[] = [
  { x: 0, y: -1 },
  { x: 0, y: 1 },
  { x: -1, y: 0 },
  { x: 1, y: 0 },
];

/** Where a token sits inside its tile: 92 % of it, centred. */
export const TOKEN_SHARE = 0.92;

export class OverlayLayer {
  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly onPicture: () => void,
  ) {}

  /** What was drawn last, and for which window; null when the next draw must be whole. */
  private drawn: { layout: string; pieces: Piece[] } | null = null;

  /** Drawn whole next time: a picture arrived that earlier draws went without. */
  private readonly pictureArrived = () => {
    this.drawn = null;
    this.onPicture();
  };

  draw(scene: OverlayScene): void {
    const ctx = this.canvas.getContext('2d', CANVAS_OPTIONS);
    if (!ctx) return;
    const pitch = pitchAt(scene.zoom) * scene.dpr;
    const width = Math.round(scene.extent.cols * pitch);
    const height = Math.round(scene.extent.rows * pitch);
    const layout = `${width}x${height}|${scene.zoom}|${scene.dpr}|${scene.origin.x},${scene.origin.y}`;
    const pieces = this.pieces(ctx, scene);

    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.drawn = null;
    }
    // Its size on the page comes from the same scene as its pixels, so the two never
    // disagree while the page catches up with a new window.
    const cssWidth = `${width / scene.dpr}px`;
    const cssHeight = `${height / scene.dpr}px`;
    if (this.canvas.style.width !== cssWidth) this.canvas.style.width = cssWidth;
    if (this.canvas.style.height !== cssHeight) this.canvas.style.height = cssHeight;
    const previous = this.drawn?.layout === layout ? this.drawn.pieces : null;
    const dirty = previous ? changedBoxes(previous, pieces, { w: width, h: height }) : null;
    this.drawn = { layout, pieces };

    if (dirty === null) {
      ctx.clearRect(0, 0, width, height);
      for (const piece of pieces) piece.draw(ctx);
      return;
    }
    if (dirty.length === 0) return;
    ctx.save();
    ctx.beginPath();
    for (const b of dirty) ctx.rect(b.x, b.y, b.w, b.h);
    ctx.clip();
    for (const b of dirty) ctx.clearRect(b.x, b.y, b.w, b.h);
    for (const piece of pieces) {
      if (dirty.some((b) => intersects(b, piece.box))) piece.draw(ctx);
    }
    ctx.restore();
  }

  /** Everything the scene shows, bottom to top, each with the box it may paint. */
  pieces(ctx: CanvasRenderingContext2D, scene: OverlayScene): Piece[] {
    const out: Piece[] = [];
    const unit = scene.zoom * scene.dpr; // device pixels per CSS pixel at 100 %
    const { player, hover } = scene;

    if (hover && this.shown(scene, hover)) {
      const b = this.box(scene, hover);
      out.push({
        key: 'hover',
        look: '',
        box: b,
        draw: (c) => {
          const line = Math.max(1, Math.round(scene.dpr));
          c.strokeStyle = 'rgba(255, 255, 255, 0.6)';
          c.lineWidth = line;
          c.strokeRect(b.x + line / 2, b.y + line / 2, b.w - line, b.h - line);
        },
      });
    }

    for (const mob of scene.mobsByTile.values()) {
      if (mob.x === player.x && mob.y === player.y) continue;
      if (!this.shown(scene, mob)) continue;
      const tile = this.box(scene, mob);
      const selected = mob.id === scene.selectedMobId;
      out.push({
        key: `mob ${mob.id}`,
        look: `${mob.type}|${mob.behavior}|${mob.level}|${selected}`,
        // The level disc reaches past the top right corner; the rings go round the token.
        box: grow(tile, Math.ceil(tile.w * 0.25 + 4 * unit) + 1),
        draw: (c) => this.drawToken(c, scene, mob, tile, unit),
      });
    }

    for (const d of NEIGHBOURS) {
      const n = { x: player.x + d.x, y: player.y + d.y };
      if (!onMap(n.x, n.y) || !this.shown(scene, n)) continue;
      if (scene.mobsByTile.has(tileKey(n.x, n.y)) || terrainAt(n.x, n.y) === 'water') continue;
      const b = this.box(scene, n);
      const hovered = hover !== null && hover.x === n.x && hover.y === n.y;
      out.push({
        key: `near ${n.x},${n.y}`,
        look: String(hovered),
        box: b,
        draw: (c) => {
          c.fillStyle = hovered ? 'rgba(255, 255, 255, 0.25)' : 'rgba(255, 255, 255, 0.1)';
          c.fillRect(b.x, b.y, b.w, b.h);
        },
      });
    }

    if (scene.selectedTile && this.shown(scene, scene.selectedTile)) {
      const b = this.box(scene, scene.selectedTile);
      const width = 2 * scene.dpr;
      out.push({
        key: 'selected',
        look: '',
        box: grow(b, Math.ceil(width) + 1),
        draw: (c) => this.ring(c, b, ACCENT, width),
      });
    }

    if (this.shown(scene, player)) {
      const b = this.box(scene, player);
      const width = 2 * scene.dpr;
      out.push({
        key: 'hero',
        look: scene.heroUrl ?? '',
        // The glow reaches a fifth of a tile past the tile's edge.
        box: grow(b, Math.ceil(b.w * 0.21 + width) + 1),
        draw: (c) => {
          this.drawHero(c, scene, b);
          this.ring(c, b, HERO_BLUE, width);
        },
      });
      if (scene.playerName) {
        const name = scene.playerName;
        const label = this.labelBox(ctx, scene, b, name);
        out.push({
          key: 'name',
          look: name,
          box: label,
          draw: (c) => this.label(c, scene, b, name),
        });
      }
    }

    for (const mark of scene.damage) {
      if (!this.shown(scene, mark)) continue;
      out.push({
        key: `damage ${mark.id}`,
        look: `${mark.x},${mark.y}|${mark.amount}|${mark.taken}`,
        box: this.damageBox(ctx, scene, mark, unit),
        draw: (c) => this.drawDamage(c, scene, mark, unit),
      });
    }
    return out;
  }

  private shown(scene: OverlayScene, p: Point): boolean {
    const { origin, extent } = scene;
    return (
      p.x >= origin.x &&
      p.x < origin.x + extent.cols &&
      p.y >= origin.y &&
      p.y < origin.y + extent.rows
    );
  }

  private box(scene: OverlayScene, p: Point): Box {
    const sx = tileSpan(p.x, scene.origin.x, scene.zoom, scene.dpr);
    const sy = tileSpan(p.y, scene.origin.y, scene.zoom, scene.dpr);
    return { x: sx.start, y: sy.start, w: sx.end - sx.start, h: sy.end - sy.start };
  }

  /** A ring of `width` device pixels just outside a box. */
  private ring(ctx: CanvasRenderingContext2D, b: Box, color: string, width: number): void {
    ctx.strokeStyle = color;
    ctx.lineWidth = width;
    ctx.strokeRect(b.x - width / 2, b.y - width / 2, b.w + width, b.h + width);
  }

  private drawToken(
    ctx: CanvasRenderingContext2D,
    scene: OverlayScene,
    mob: MapMob,
    tile: Box,
    unit: number,
  ) {
    const side = tile.w * TOKEN_SHARE;
    const t = {
      x: tile.x + (tile.w - side) / 2,
      y: tile.y + (tile.h - side) / 2,
      w: side,
      h: side,
    };
    const radius = 6 * unit;
    const frame = behaviorStroke(mob.behavior);

    ctx.beginPath();
    ctx.roundRect(t.x, t.y, t.w, t.h, radius);
    ctx.fillStyle = 'rgba(0, 0, 0, 0.55)';
    ctx.fill();
    if (frame.ring) {
      ctx.strokeStyle = 'rgba(168, 85, 247, 0.6)';
      ctx.lineWidth = 2 * unit + frame.width * unit;
      ctx.stroke();
    }
    ctx.beginPath();
    ctx.roundRect(
      t.x + (frame.width * unit) / 2,
      t.y + (frame.width * unit) / 2,
      t.w - frame.width * unit,
      t.h - frame.width * unit,
      radius,
    );
    ctx.strokeStyle = frame.color;
    ctx.lineWidth = frame.width * unit;
    ctx.stroke();
    if (mob.id === scene.selectedMobId) {
      const gap = unit;
      ctx.beginPath();
      ctx.roundRect(
        t.x - gap - unit,
        t.y - gap - unit,
        t.w + 2 * (gap + unit),
        t.h + 2 * (gap + unit),
        radius + gap,
      );
      ctx.strokeStyle = '#ffffff';
      ctx.lineWidth = 2 * unit;
      ctx.stroke();
    }

    const glyph = mobGlyph(mob.type);
    const image = picture(mobGlyphUrl(glyph.shape, glyph.hex), this.pictureArrived);
    const size = Math.round(side * 0.75);
    const sprite = image && raster(image, `${glyph.shape}${glyph.hex}`, size);
    if (sprite) {
      ctx.drawImage(sprite, Math.round(t.x + (t.w - size) / 2), Math.round(t.y + (t.h - size) / 2));
    }

    // The level in a small red disc over the top right corner.
    const r = side * 0.225;
    const cx = t.x + t.w + side * 0.22 - r;
    const cy = t.y - side * 0.22 + r;
    ctx.beginPath();
    ctx.arc(cx, cy, r, 0, Math.PI * 2);
    ctx.fillStyle = '#dc2626';
    ctx.fill();
    ctx.fillStyle = '#ffffff';
    ctx.font = `bold ${Math.round(TILE_SIZE * scene.zoom * scene.dpr * 0.26)}px Inter Variable, sans-serif`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.fillText(String(mob.level), cx, cy + unit * 0.5);
  }

  private drawHero(ctx: CanvasRenderingContext2D, scene: OverlayScene, b: Box): void {
    const cx = b.x + b.w / 2;
    const cy = b.y + b.h / 2;
    const image = scene.heroUrl ? picture(scene.heroUrl, this.pictureArrived) : null;
    if (image) {
      // The blue glow round the picture.
      const outer = b.w * 0.7;
      const glow = ctx.createRadialGradient(cx, cy, 0, cx, cy, outer);
      glow.addColorStop(0.64, 'rgba(59, 130, 246, 0.85)');
      glow.addColorStop(1, 'rgba(59, 130, 246, 0)');
      ctx.fillStyle = glow;
      ctx.beginPath();
      ctx.arc(cx, cy, outer, 0, Math.PI * 2);
      ctx.fill();
      const size = Math.round(b.w * 0.9);
      ctx.save();
      ctx.beginPath();
      ctx.arc(cx, cy, size / 2, 0, Math.PI * 2);
      ctx.clip();
      ctx.drawImage(image, Math.round(cx - size / 2), Math.round(cy - size / 2), size, size);
      ctx.restore();
      return;
    }
    // The plain hero: a blue disc with a white rim and a navigation arrow.
    const radius = b.w * 0.38;
    ctx.beginPath();
    ctx.arc(cx, cy, radius, 0, Math.PI * 2);
    ctx.fillStyle = HERO_BLUE;
    ctx.fill();
    ctx.strokeStyle = '#ffffff';
    ctx.lineWidth = 2 * scene.dpr;
    ctx.stroke();
    const arrow = picture(ARROW_URL, this.pictureArrived);
    const size = Math.round(radius * 2 * 0.6);
    const sprite = arrow && raster(arrow, 'arrow', size);
    if (sprite) ctx.drawImage(sprite, Math.round(cx - size / 2), Math.round(cy - size / 2));
  }

  /** Where the hero's name goes: above its tile, below it in the window's top row. */
  private labelPlace(scene: OverlayScene, b: Box) {
    const size = Math.round(Math.max(10, Math.min(13, 11 * scene.zoom)) * scene.dpr);
    const above = scene.player.y > scene.origin.y;
    return {
      font: `600 ${size}px Inter Variable, sans-serif`,
      size,
      above,
      x: b.x + b.w / 2,
      y: above ? b.y - 3 * scene.dpr : b.y + b.h + 3 * scene.dpr,
    };
  }

  private labelBox(ctx: CanvasRenderingContext2D, scene: OverlayScene, b: Box, text: string): Box {
    const place = this.labelPlace(scene, b);
    ctx.font = place.font;
    return textBox(
      ctx,
      text,
      place.x,
      place.above ? place.y - place.size : place.y,
      place.size,
      scene.dpr,
    );
  }

  private label(ctx: CanvasRenderingContext2D, scene: OverlayScene, b: Box, text: string): void {
    const place = this.labelPlace(scene, b);
    ctx.font = place.font;
    ctx.textAlign = 'center';
    ctx.textBaseline = place.above ? 'bottom' : 'top';
    ctx.lineWidth = 3 * scene.dpr;
    ctx.strokeStyle = 'rgba(2, 6, 23, 0.85)';
    ctx.strokeText(text, place.x, place.y);
    ctx.fillStyle = '#ffffff';
    ctx.fillText(text, place.x, place.y);
  }

  /** Where a damage figure goes: centred a little above the middle of its tile. */
  private damagePlace(scene: OverlayScene, mark: DamageMark, unit: number) {
    const b = this.box(scene, mark);
    const size = Math.round(Math.max(11, 14 * scene.zoom) * scene.dpr);
    return {
      font: `800 ${size}px Inter Variable, sans-serif`,
      size,
      x: b.x + b.w / 2,
      y: b.y + b.h * 0.3 - 4 * unit,
      text: `-${mark.amount}`,
    };
  }

  private damageBox(
    ctx: CanvasRenderingContext2D,
    scene: OverlayScene,
    mark: DamageMark,
    unit: number,
  ): Box {
    const place = this.damagePlace(scene, mark, unit);
    ctx.font = place.font;
    return textBox(ctx, place.text, place.x, place.y - place.size / 2, place.size, scene.dpr);
  }

  private drawDamage(
    ctx: CanvasRenderingContext2D,
    scene: OverlayScene,
    mark: DamageMark,
    unit: number,
  ) {
    const place = this.damagePlace(scene, mark, unit);
    ctx.font = place.font;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    ctx.lineWidth = 3 * scene.dpr;
    ctx.strokeStyle = 'rgba(2, 6, 23, 0.9)';
    ctx.strokeText(place.text, place.x, place.y);
    ctx.fillStyle = mark.taken ? '#f87171' : '#fbbf24';
    ctx.fillText(place.text, place.x, place.y);
  }
}

/** A box grown by `by` device pixels on every side. */
function grow(b: Box, by: number): Box {
  return { x: b.x - by, y: b.y - by, w: b.w + 2 * by, h: b.h + 2 * by };
}

/**
 * The box of an outlined line of text centred on `x` whose em box starts at
 * `top`, with room for the outline and the font's overhang.
 */
function textBox(
  ctx: CanvasRenderingContext2D,
  text: string,
  x: number,
  top: number,
  size: number,
  dpr: number,
): Box {
  const width = ctx.measureText(text).width;
  const pad = Math.ceil(2 * dpr + size * 0.25);
  return {
    x: Math.floor(x - width / 2) - pad,
    y: Math.floor(top) - pad,
    w: Math.ceil(width) + 2 * pad,
    h: Math.ceil(size) + 2 * pad,
  };
}
