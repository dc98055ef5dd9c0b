import { describe, expect, it } from 'vitest';
import { changedBoxes, type Box, type Piece } from './dirtyRegion';
import { OverlayLayer, type OverlayScene } from './overlayLayer';
import { terrainAt } from '../../shared/terrain';
import type { MapMob } from './types';

const CANVAS = { w: 400, h: 400 };
const piece = (key: string, x: number, y: number, look = '', size = 20): Piece => ({
  key,
  look,
  box: { x, y, w: size, h: size },
  draw: () => {},
});

describe('changedBoxes', () => {
  const orc = piece('orc', 100, 100);
  const hero = piece('hero', 300, 300);
  it.each<[string, Piece[], Piece[], Box[] | null]>([
    ['nothing changed', [orc, hero], [orc, hero], []],
    [
      'a token moved one tile: both places, joined',
      [orc, hero],
      [piece('orc', 116, 100), hero],
      [{ x: 100, y: 100, w: 36, h: 20 }],
    ],
    ['a token went', [orc, hero], [hero], [{ x: 100, y: 100, w: 20, h: 20 }]],
    ['a token came', [hero], [orc, hero], [{ x: 100, y: 100, w: 20, h: 20 }]],
    [
      'a token changed where it stands',
      [orc, hero],
      [piece('orc', 100, 100, 'selected'), hero],
      [{ x: 100, y: 100, w: 20, h: 20 }],
    ],
    [
      'changes far apart stay apart',
      [orc, hero],
      [piece('orc', 100, 116), piece('hero', 316, 300)],
      [
        { x: 100, y: 100, w: 20, h: 36 },
        { x: 300, y: 300, w: 36, h: 20 },
      ],
    ],
    [
      'boxes that meet through a third are joined',
      [piece('a', 0, 0), piece('b', 35, 0)],
      [piece('a', 0, 0, 'x'), piece('b', 35, 0, 'x'), piece('c', 18, 0)],
      [{ x: 0, y: 0, w: 55, h: 20 }],
    ],
    [
      'cut to the canvas; wholly outside it, dropped',
      [piece('edge', -10, 390), piece('off', 500, 500)],
      [],
      [{ x: 0, y: 390, w: 10, h: 10 }],
    ],
    ['most of the canvas changed: draw it whole', [], [piece('big', 0, 0, '', 300)], null],
  ])('%s', (_name, before, after, expected) => {
    expect(changedBoxes(before, after, CANVAS)).toEqual(expected);
  });
});

/**
 * A 2D context that keeps, for every painting call, the box of device pixels
 * it may touch (lines count half their width outside the path, text its
 * measured width and its em box).
 */
function boundsRecorder() {
  const painted: Box[] = [];
  let path: Box | null = null;
  const addToPath = (b: Box) => {
    if (!path) path = b;
    else {
      const x = Math.min(path.x, b.x);
      const y = Math.min(path.y, b.y);
      path = {
        x,
        y,
        w: Math.max(path.x + path.w, b.x + b.w) - x,
        h: Math.max(path.y + path.h, b.y + b.h) - y,
      };
    }
  };
  const grown = (b: Box, by: number): Box => ({
    x: b.x - by,
    y: b.y - by,
    w: b.w + 2 * by,
    h: b.h + 2 * by,
  });
  const ctx = {
    lineWidth: 1,
    font: '10px sans-serif',
    textAlign: 'start',
    textBaseline: 'alphabetic',
    fillStyle: '',
    strokeStyle: '',
    save() {},
    restore() {},
    clip() {},
    beginPath() {
      path = null;
    },
    rect(x: number, y: number, w: number, h: number) {
      addToPath({ x, y, w, h });
    },
    roundRect(x: number, y: number, w: number, h: number) {
      addToPath({ x, y, w, h });
    },
    arc(cx: number, cy: number, r: number) {
      addToPath({ x: cx - r, y: cy - r, w: 2 * r, h: 2 * r });
    },
    fill() {
      if (path) painted.push(path);
    },
    stroke() {
      if (path) painted.push(grown(path, this.lineWidth / 2));
    },
    fillRect(x: number, y: number, w: number, h: number) {
      painted.push({ x, y, w, h });
    },
    strokeRect(x: number, y: number, w: number, h: number) {
      painted.push(grown({ x, y, w, h }, this.lineWidth / 2));
    },
    clearRect() {},
    drawImage(
      image: { width: number; height: number },
      x: number,
      y: number,
      w?: number,
      h?: number,
    ) {
      painted.push({ x, y, w: w ?? image.width, h: h ?? image.height });
    },
    createRadialGradient: () => ({ addColorStop() {} }),
    measureText(text: string) {
      return { width: text.length * this.size() * 0.6 };
    },
    size() {
      return Number(/(\d+)px/.exec(this.font)?.[1] ?? 10);
    },
    text(text: string, x: number, y: number, outline: number) {
      const w = this.measureText(text).width;
      const s = this.size();
      const left = this.textAlign === 'center' ? x - w / 2 : x;
      const top =
        this.textBaseline === 'middle' ? y - s / 2 : this.textBaseline === 'bottom' ? y - s : y;
      painted.push(grown({ x: left, y: top, w, h: s }, outline / 2));
    },
    fillText(text: string, x: number, y: number) {
      this.text(text, x, y, 0);
    },
    strokeText(text: string, x: number, y: number) {
      this.text(text, x, y, this.lineWidth);
    },
  };
  return { ctx: ctx as unknown as CanvasRenderingContext2D, painted };
}

const inside = (inner: Box, outer: Box) =>
  inner.x >= outer.x - 0.5 &&
  inner.y >= outer.y - 0.5 &&
  inner.x + inner.w <= outer.x + outer.w + 0.5 &&
  inner.y + inner.h <= outer.y + outer.h + 0.5;

const mob = (id: string, x: number, y: number, behavior: string, level: number): MapMob => ({
  id,
  name: id,
  type: 'orc',
  level,
  x,
  y,
  position_x: x,
  position_y: y,
  hp: 10,
  max_hp: 10,
  maxHp: 10,
  behavior,
  state: 'idle',
  isDemo: true,
});

/** The corner of a 10 × 10 block of land (the hero's neighbours are highlighted only on land). */
function dryLand(): { x: number; y: number } {
  for (let y = 0; y < 400; y += 10) {
    for (let x = 0; x < 400; x += 10) {
      let dry = true;
      for (let j = 0; j < 10 && dry; j++)
        for (let i = 0; i < 10 && dry; i++) dry = terrainAt(x + i, y + j) !== 'water';
      if (dry) return { x, y };
    }
  }
  throw new Error('no dry land');
}

describe('the map overlay', () => {
  // Anything drawn outside a piece's box would stay on screen as a ghost once
  // the piece moves, because only its box is cleared.
  it.each([
    [0.5, 1],
    [1, 1],
    [2, 1],
    [1, 2],
    [0.5, 2],
  ])('paints each piece inside its box (zoom %s, pixel ratio %s)', (zoom, dpr) => {
    const o = dryLand();
    const mobs = [
      mob('boss', o.x + 2, o.y, 'boss', 99),
      mob('wolf', o.x + 1, o.y, 'aggressive', 7),
      mob('bear', o.x + 4, o.y + 2, 'defensive', 30),
      mob('hare', o.x, o.y + 4, 'passive', 1),
    ];
    for (const playerY of [o.y, o.y + 1]) {
      const scene: OverlayScene = {
        origin: o,
        extent: { cols: 10, rows: 10 },
        zoom,
        dpr,
        player: { x: o.x + 3, y: playerY },
        heroUrl: null,
        playerName: 'Quite A Long Player Name',
        mobsByTile: new Map(mobs.map((m) => [`${m.x},${m.y}`, m])),
        selectedMobId: 'boss',
        selectedTile: { x: o.x + 2, y: o.y },
        hover: { x: o.x + 3, y: playerY + 1 },
        damage: [{ id: 1, x: o.x + 2, y: o.y, amount: 12345, taken: false }],
      };
      const { ctx, painted } = boundsRecorder();
      const layer = new OverlayLayer(document.createElement('canvas'), () => {});
      const pieces = layer.pieces(ctx, scene);
      expect(pieces.map((p) => p.key.split(' ')[0])).toEqual(
        expect.arrayContaining(['hover', 'mob', 'near', 'selected', 'hero', 'name', 'damage']),
      );
      for (const p of pieces) {
        painted.length = 0;
        p.draw(ctx);
        expect(painted.length).toBeGreaterThan(0);
        for (const b of painted) expect(inside(b, p.box), `${p.key} at row ${playerY}`).toBe(true);
      }
    }
  });
});
