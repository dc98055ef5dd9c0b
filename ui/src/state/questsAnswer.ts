// The readers of the quest lists: GET "/api/quests", "/api/quests/daily" and
// "/api/quests/weekly" (the quests page). Overlapping asks share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { sharedInFlight } from './inFlight';

const reader = (path: string) =>
  sharedInFlight(
    () => apiClient.get<unknown>(path),
    () => apiClient.token,
  );

/** Each answer as sent; each throws when its call fails. */
export const fetchQuests = reader(Endpoints.quests.list);
export const fetchDailyQuests = reader(Endpoints.quests.daily);
export const fetchWeeklyQuests = reader(Endpoints.quests.weekly);
