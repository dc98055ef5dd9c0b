// The experience area: the hero's level, experience and career figures,
// GET "/api/exp/stats" (the dashboard's greeting and statistics tiles, the
// profile page). Overlapping asks share one request, so the dashboard's two
// panels opening together ask once.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { answerOf, num, optional, record } from './answer';
import { sharedInFlight } from './inFlight';

// Every member may be missing (each page has its own default for it); one that
// is present with the wrong type makes the whole answer a failure.
const readExpStats = answerOf(
  'experience',
  record({
    level: optional(num),
    exp: optional(num),
    totalExp: optional(num),
    nextLevelExp: optional(num),
    expProgress: optional(num),
    totalStats: optional(
      record({
        power: optional(num),
        victories: optional(num),
        battlesWon: optional(num),
        battlesLost: optional(num),
        questsCompleted: optional(num),
        resourcesGathered: optional(num),
      }),
    ),
  }),
);

export type ExpStats = ReturnType<typeof readExpStats>;

/** The hero's figures; throws when the call fails or the answer is malformed. */
export const fetchExpStats: () => Promise<ExpStats> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.exp.stats).then(readExpStats),
  () => apiClient.token,
);
