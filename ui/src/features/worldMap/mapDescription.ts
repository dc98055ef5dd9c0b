// The map in words, for assistive technology: where the hero stands and what
// is selected. The canvas is described by this text and it changes with them.

import { capitalise } from './glyphs';
import type { MapMob, Point, SelectedTile } from './types';

export function mapDescription(
  player: Point,
  tile: SelectedTile | null,
  mob: MapMob | null,
): string {
  const parts = [`Your hero is at (${player.x}, ${player.y}).`];
  if (mob) {
    parts.push(
      `Selected enemy: ${mob.name}, ${capitalise(mob.behavior)}, level ${mob.level}, ${mob.hp} of ${mob.max_hp} health, at (${mob.x}, ${mob.y}).`,
    );
  } else if (tile) {
    const passable = tile.kind !== 'water' && tile.kind !== 'mountain';
    parts.push(
      `Selected tile: (${tile.x}, ${tile.y}), ${capitalise(tile.kind)}, ${
        passable ? 'passable' : 'impassable'
      }${tile.explored ? '' : ', unexplored'}${
        tile.x === player.x && tile.y === player.y ? ', you are here' : ''
      }.`,
    );
  } else {
    parts.push('No tile selected.');
  }
  return parts.join(' ');
}
