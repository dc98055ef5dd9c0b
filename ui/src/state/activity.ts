// The activity area: what happened to the player lately, GET "/api/activity"
// (the dashboard's "Recent Activity"), newest first. The server sends each
// entry as a kind with a few members; the page words it.

import { apiClient } from '../host/apiClient';
import { ExtraEndpoints } from '../host/endpoints';
import { answerOf, bool, id, listIn, num, optional, record, tableOf, text } from './answer';
import { sharedInFlight } from './inFlight';

const readEntry = record({
  id,
  kind: text,
  /** When it happened, in ms since the epoch. */
  at: num,
  subject: optional(text),
  level: optional(num),
  amount: optional(num),
  outcome: optional(text),
  defeated: optional(bool),
  amounts: optional(tableOf(num)),
});

/** One thing that happened to the player. */
export type ActivityEntry = ReturnType<typeof readEntry>;

const readActivity = answerOf('activity', listIn('activity', readEntry));

/** The newest entries first; throws when the call fails or the answer is malformed. */
export const fetchActivity: () => Promise<ActivityEntry[]> = sharedInFlight(
  () => apiClient.get<unknown>(ExtraEndpoints.account.activity).then(readActivity),
  () => apiClient.token,
);
