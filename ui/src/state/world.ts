// The world's enemies: the list, GET "/api/mobs" (the world map and the side
// panel's mini map; overlapping asks share one request), and the hero's blow
// against one, POST "/api/mobs/{id}/attack", which the server decides and, when
// the enemy falls, pays.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { answerOf, bool, id, listOf, num, optional, or, record, text } from './answer';
import { sharedInFlight } from './inFlight';

// An enemy without a place on the map is a malformed answer; every other
// member may be missing and each page has its own default for it. The mini map
// reads the position under `x` and `y`, the world map under `position_x` and
// `position_y`; the server sends both.
const readMob = record({
  id: optional(id),
  name: optional(text),
  type: optional(text),
  level: optional(num),
  hp: optional(num),
  max_hp: optional(num),
  atk: optional(num),
  behavior: optional(text),
  state: optional(text),
  position_x: num,
  position_y: num,
  x: optional(num),
  y: optional(num),
});

/** One enemy as the server lists it. */
export type Mob = ReturnType<typeof readMob>;

const readMobs = answerOf('enemy list', listOf(readMob));

/** The enemies; throws when the call fails or the answer is malformed. */
export const fetchMobs: () => Promise<Mob[]> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.mobs.list).then(readMobs),
  () => apiClient.token,
);

const readBlow = answerOf(
  'attack',
  record({
    damage: num,
    defeated: bool,
    hp: num,
    maxHp: num,
    mobDamage: or(num, 0),
    // Present when the enemy fell: what the server credited for it.
    rewards: optional(record({ exp: num, gold: num })),
  }),
);

/** One blow as the server decided it; `rewards` is what it credited, when the enemy fell. */
export type MapBlow = ReturnType<typeof readBlow>;

/**
 * The hero, standing at `from`, strikes the enemy `mobId`. Throws when the
 * server refuses (unknown or fallen enemy, too far away) or the call fails.
 */
export async function attackMob(mobId: string, from: { x: number; y: number }): Promise<MapBlow> {
  return readBlow(
    await apiClient.post<unknown>(Endpoints.mobs.attack(encodeURIComponent(mobId)), {
      x: from.x,
      y: from.y,
    }),
  );
}
