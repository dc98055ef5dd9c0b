import { describe, expect, it } from 'vitest';
import { ZOOM_LEVELS } from './constants';
import {
  centredOrigin,
  clampOrigin,
  explore,
  followOrigin,
  heroPicture,
  parseCoordinate,
  roundHalfUp,
  square,
  windowSize,
} from './rules';
import { keyStep } from './useWorldMap';

describe('window', () => {
  it('has the tile count of each zoom level', () => {
    expect(ZOOM_LEVELS.map(windowSize)).toEqual([40, 40, 39, 31, 25, 21, 16, 13]);
  });

  it('rounds halves upwards', () => {
    expect([12.5, -0.5, -1.5, 2.4, -2.6].map(roundHalfUp)).toEqual([13, 0, -1, 2, -3]);
  });

  it.each([
    [{ x: 3, y: 497 }, 31, { x: 0, y: 469 }],
    [{ x: 250, y: 250 }, 31, { x: 235, y: 235 }],
    [{ x: 499, y: 0 }, 13, { x: 487, y: 0 }],
    [{ x: 10, y: 10 }, 40, { x: 0, y: 0 }],
  ])('centres on %o with %i tiles at %o, clamped to the map', (player, n, origin) => {
    expect(centredOrigin(player, square(n))).toEqual(origin);
  });

  it('clamps any origin to 0 … 500 − n', () => {
    expect(clampOrigin({ x: -4, y: 480 }, square(25))).toEqual({ x: 0, y: 475 });
  });

  it('follows only once the window has drifted more than ⌊n / 2⌋ − 5 from the centred origin', () => {
    // n = 31: centred origin of (250, 250) is (235, 235), slack 10.
    const origin = { x: 235, y: 235 };
    expect(followOrigin(origin, { x: 260, y: 250 }, square(31))).toBe(origin); // drift 10
    expect(followOrigin(origin, { x: 261, y: 250 }, square(31))).toEqual({ x: 246, y: 235 }); // drift 11
    expect(followOrigin(origin, { x: 250, y: 240 }, square(31))).toBe(origin); // drift 10
    expect(followOrigin(origin, { x: 250, y: 224 }, square(31))).toEqual({ x: 235, y: 209 });
  });
});

describe('exploring', () => {
  it('adds the square round a tile, only on the map, and counts new tiles', () => {
    const set = new Set<string>();
    expect(explore(set, 0, 0, 2)).toBe(9);
    expect(set.has('2,2')).toBe(true);
    expect(explore(set, 1, 0, 2)).toBe(3);
    expect(explore(set, 499, 250, 3)).toBe(28);
  });
});

describe('coordinate fields', () => {
  it.each([
    ['12abc', 12],
    ['  7', 7],
    ['+3', 3],
    ['0', 0],
    ['499', 499],
    ['', null],
    ['abc', null],
    ['-1', null],
    ['500', null],
  ])('%j reads as %j', (text, value) => {
    expect(parseCoordinate(text)).toBe(value);
  });
});

describe('keys', () => {
  it('steps with arrows and lower-case w, a, s, d only', () => {
    expect(keyStep('w')).toEqual([0, -1]);
    expect(keyStep('ArrowRight')).toEqual([1, 0]);
    expect(['W', 'A', 'S', 'D', 'toString', 'x'].map(keyStep)).toEqual([
      null,
      null,
      null,
      null,
      null,
      null,
    ]);
  });
});

describe('hero pictures', () => {
  it.each([
    ['vanguard', '/assets/img/hero/vanguard-icon.png'],
    ['stormblade', '/assets/img/hero/stormblade-icon.png'],
    ['mystic', '/assets/img/hero/mystic-icon.png'],
    ['shadowexile', '/assets/img/hero/shadowexile-icon.png'],
    ['runebound', '/assets/img/hero/mystic-icon.png'],
    ['exile', '/assets/img/hero/shadowexile-icon.png'],
    ['knight', null],
    ['constructor', null],
    [undefined, null],
  ])('%s shows %s', (id, src) => {
    expect(heroPicture(id)).toBe(src);
  });
});
