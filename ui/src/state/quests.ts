// The quests area: the three quest lists (GET "/api/quests", "/api/quests/daily"
// and "/api/quests/weekly", the quests page) and the orders that accept a quest
// and claim a finished one. Overlapping reads of one list share one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { answerOf, id, listOf, num, optional, or, record, text } from './answer';
import { sharedInFlight, type AskOptions } from './inFlight';

const readRewards = record({
  exp: or(num, 0),
  gold: or(num, 0),
  items: optional(listOf(record({ itemId: id, quantity: num, name: or(text, '') }))),
});
const noRewards: ReturnType<typeof readRewards> = { exp: 0, gold: 0 };

const readQuest = record({
  id,
  name: text,
  description: or(text, ''),
  type: or(text, ''),
  difficulty: optional(num),
  rewards: or(readRewards, noRewards),
  objectives: or(
    listOf(record({ description: or(text, ''), target: num, current: or(num, 0) })),
    [],
  ),
  status: optional(text),
});

export type Quest = ReturnType<typeof readQuest>;
export type QuestObjective = Quest['objectives'][number];

const readList = (what: string) =>
  answerOf(what, (v, at) => record({ quests: or(listOf(readQuest), []) })(v, at).quests);

const reader = (path: string, what: string) => {
  const read = readList(what);
  return sharedInFlight(
    () => apiClient.get<unknown>(path).then(read),
    () => apiClient.token,
  );
};

/** Each list; each throws when its call fails or its answer is malformed. */
export const fetchQuests: (options?: AskOptions) => Promise<Quest[]> = reader(
  Endpoints.quests.list,
  'quest list',
);
export const fetchDailyQuests: (options?: AskOptions) => Promise<Quest[]> = reader(
  Endpoints.quests.daily,
  'daily quest',
);
export const fetchWeeklyQuests: (options?: AskOptions) => Promise<Quest[]> = reader(
  Endpoints.quests.weekly,
  'weekly quest',
);

/** Takes on an available quest; throws when the server refuses. */
export async function acceptQuest(questId: string): Promise<void> {
  await apiClient.post(Endpoints.quests.accept(questId), {});
}

/** Hands in a quest whose objectives are met, for its rewards; throws when the server refuses. */
export async function completeQuest(questId: string): Promise<void> {
  await apiClient.post(Endpoints.quests.complete(questId), {});
}
