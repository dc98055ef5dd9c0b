// The top canvas of the map: what stands on the terrain. The pointer's
// border, the enemy tokens, the neighbour highlight, the selected tile's ring,
// the hero with its ring, the hero's name and damage numbers. A window holds
// a few dozen of these at most, so the layer is cleared and drawn whole.

import { terrainAt } from '../../shared/terrain';
import { TILE_SIZE } from './constants';
import { behaviorStroke, mobGlyph } from './glyphs';
import { onMap, tileKey, type Extent } from './rules';
import { ARROW_URL, CANVAS_OPTIONS, mobGlyphUrl, picture, raster } from './sprites';
import type { MapMob, Point } from './types';
import { pitchAt, tileSpan } from './viewport';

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

interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Where a token sits inside its tile: 92 % of it, centred. */
export const TOKEN_SHARE = 0.92;

export class OverlayLayer {
  constructor(
    private readonly canvas: HTMLCanvasElement,
    private readonly onPicture: () => void,
  ) {}

  draw(scene: OverlayScene): void {
    const ctx = this.canvas.getContext('2d', CANVAS_OPTIONS);
    if (!ctx) return;
    const pitch = pitchAt(scene.zoom) * scene.dpr;
    const width = Math.round(scene.extent.cols * pitch);
    const height = Math.round(scene.extent.rows * pitch);
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
    } else {
      ctx.clearRect(0, 0, width, height);
    }
    const unit = scene.zoom * scene.dpr; // device pixels per CSS pixel at 100 %
    const { player, hover } = scene;

    if (hover && this.shown(scene, hover)) {
      const b = this.box(scene, hover);
      const line = Math.max(1, Math.round(scene.dpr));
      ctx.strokeStyle = 'rgba(255, 255, 255, 0.6)';
      ctx.lineWidth = line;
      ctx.strokeRect(b.x + line / 2, b.y + line / 2, b.w - line, b.h - line);
    }

    for (const mob of scene.mobsByTile.values()) {
      if (mob.x === player.x && mob.y === player.y) continue;
      if (!this.shown(scene, mob)) continue;
      this.drawToken(ctx, scene, mob, unit);
    }

    for (const d of NEIGHBOURS) {
      const n = { x: player.x + d.x, y: player.y + d.y };
      if (!onMap(n.x, n.y) || !this.shown(scene, n)) continue;
      if (scene.mobsByTile.has(tileKey(n.x, n.y)) || terrainAt(n.x, n.y) === 'water') continue;
      const b = this.box(scene, n);
      const hovered = hover !== null && hover.x === n.x && hover.y === n.y;
      ctx.fillStyle = hovered ? 'rgba(255, 255, 255, 0.25)' : 'rgba(255, 255, 255, 0.1)';
      ctx.fillRect(b.x, b.y, b.w, b.h);
    }

    if (scene.selectedTile && this.shown(scene, scene.selectedTile)) {
      this.ring(ctx, this.box(scene, scene.selectedTile), ACCENT, 2 * scene.dpr);
    }

    if (this.shown(scene, player)) {
      const b = this.box(scene, player);
      this.drawHero(ctx, scene, b);
      this.ring(ctx, b, HERO_BLUE, 2 * scene.dpr);
      if (scene.playerName) this.label(ctx, scene, b, scene.playerName);
    }

    for (const mark of scene.damage) {
      if (this.shown(scene, mark)) this.drawDamage(ctx, scene, mark, unit);
    }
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

  private drawToken(ctx: CanvasRenderingContext2D, scene: OverlayScene, mob: MapMob, unit: number) {
    const tile = this.box(scene, mob);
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
    const image = picture(mobGlyphUrl(glyph.shape, glyph.hex), this.onPicture);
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
    const image = scene.heroUrl ? picture(scene.heroUrl, this.onPicture) : null;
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
    const arrow = picture(ARROW_URL, this.onPicture);
    const size = Math.round(radius * 2 * 0.6);
    const sprite = arrow && raster(arrow, 'arrow', size);
    if (sprite) ctx.drawImage(sprite, Math.round(cx - size / 2), Math.round(cy - size / 2));
  }

  /** The hero's name above its tile (below it in the window's top row). */
  private label(ctx: CanvasRenderingContext2D, scene: OverlayScene, b: Box, text: string): void {
    const size = Math.round(Math.max(10, Math.min(13, 11 * scene.zoom)) * scene.dpr);
    ctx.font = `600 ${size}px Inter Variable, sans-serif`;
    ctx.textAlign = 'center';
    const above = scene.player.y > scene.origin.y;
    ctx.textBaseline = above ? 'bottom' : 'top';
    const x = b.x + b.w / 2;
    const y = above ? b.y - 3 * scene.dpr : b.y + b.h + 3 * scene.dpr;
    ctx.lineWidth = 3 * scene.dpr;
    ctx.strokeStyle = 'rgba(2, 6, 23, 0.85)';
    ctx.strokeText(text, x, y);
    ctx.fillStyle = '#ffffff';
    ctx.fillText(text, x, y);
  }

  private drawDamage(
    ctx: CanvasRenderingContext2D,
    scene: OverlayScene,
    mark: DamageMark,
    unit: number,
  ) {
    const b = this.box(scene, mark);
    const size = Math.round(Math.max(11, 14 * scene.zoom) * scene.dpr);
    ctx.font = `800 ${size}px Inter Variable, sans-serif`;
    ctx.textAlign = 'center';
    ctx.textBaseline = 'middle';
    const x = b.x + b.w / 2;
    const y = b.y + b.h * 0.3 - 4 * unit;
    const text = `-${mark.amount}`;
    ctx.lineWidth = 3 * scene.dpr;
    ctx.strokeStyle = 'rgba(2, 6, 23, 0.9)';
    ctx.strokeText(text, x, y);
    ctx.fillStyle = mark.taken ? '#f87171' : '#fbbf24';
    ctx.fillText(text, x, y);
  }
}
