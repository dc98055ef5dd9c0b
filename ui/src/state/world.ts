// The reader of the world's enemy list, GET "/api/mobs" (the world map and the
// side panel's mini map). Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { answerOf, id, listOf, num, optional, record, text } from './answer';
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
