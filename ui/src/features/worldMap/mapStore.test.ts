import { describe, expect, it } from 'vitest';
import { onlyMotion } from './mapStore';
import { initialWorld, type WorldState } from './state';
import { mob } from './testWorld';

const orc = mob({ id: 'orc', x: 5, y: 5 });
const base: WorldState = { ...initialWorld(), mobs: [orc] };

describe('onlyMotion', () => {
  it.each<[string, Partial<WorldState>, boolean]>([
    ['the hero stepped', { player: { ...base.player, x: 251 } }, true],
    ['the window moved', { origin: { x: 1, y: 2 } }, true],
    ['tiles were explored', { explored: new Set(['1,1']), exploredCount: 1 }, true],
    ['an enemy moved', { mobs: [{ ...orc, x: 6 }] }, true],
    ['the hero was hurt', { player: { ...base.player, hp: 90 } }, false],
    ['the hero stepped and was hurt', { player: { ...base.player, x: 251, hp: 90 } }, false],
    ['an enemy died', { mobs: [{ ...orc, state: 'dead' }] }, false],
    ['an enemy left the list', { mobs: [] }, false],
    ['a line was logged', { log: ['Orc hit you'] }, false],
    [
      'a tile was selected',
      { selectedTile: { x: 1, y: 1, kind: 'plains', explored: true } },
      false,
    ],
    ['the zoom changed', { zoomIndex: 0 }, false],
  ])('%s', (_, change, motion) => {
    expect(onlyMotion(base, { ...base, ...change })).toBe(motion);
  });
});
