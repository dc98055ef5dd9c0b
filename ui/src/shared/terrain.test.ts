import { describe, expect, it } from 'vitest';
import table from '../../../server/content/terrain_samples.json';
import { isPassable, terrainAt, type TerrainKind } from './terrain';

const samples = table.samples as { x: number; y: number; terrain: TerrainKind }[];

describe('terrainAt', () => {
  it('agrees with every sample tile the server checks', () => {
    expect(samples.length).toBeGreaterThanOrEqual(300);
    const wrong = samples.filter((s) => terrainAt(s.x, s.y) !== s.terrain);
    expect(wrong).toEqual([]);
  });

  it('makes the disc of radius 15 round the centre city, and nothing else', () => {
    for (let y = 230; y <= 270; y++) {
      for (let x = 230; x <= 270; x++) {
        const inside = Math.hypot(x - 250, y - 250) < 15;
        expect(terrainAt(x, y) === 'city', `${x},${y}`).toBe(inside);
      }
    }
  });

  it('puts snow only where y < 50 and desert only where x > 300 and y < 200', () => {
    let snow = 0;
    let desert = 0;
    for (let y = 0; y < 500; y += 3) {
      for (let x = 0; x < 500; x += 3) {
        const kind = terrainAt(x, y);
        if (kind === 'snow') {
          snow++;
          expect(y).toBeLessThan(50);
        }
        if (kind === 'desert') {
          desert++;
          expect(x).toBeGreaterThan(300);
          expect(y).toBeLessThan(200);
        }
      }
    }
    expect(snow).toBeGreaterThan(0);
    expect(desert).toBeGreaterThan(0);
  });

  it('bars water and mountains only', () => {
    const kinds: TerrainKind[] = [
      'city',
      'water',
      'mountain',
      'forest',
      'desert',
      'snow',
      'plains',
    ];
    expect(kinds.filter((k) => !isPassable(k))).toEqual(['water', 'mountain']);
  });
});
