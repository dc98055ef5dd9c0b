// The alliance area: the player's own alliance with its members and chat
// (GET "/api/alliance/my", read by the alliance page and the side panel's alliance
// card), the list of alliances (GET "/api/alliance"), and the orders that found,
// join, leave, contribute to and write to an alliance. Overlapping reads of one
// answer share one request. Reading the player's alliance also keeps the alliance
// store up to date, so the side panel shows it at once.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import {
  answerOf,
  readAnswer,
  bool,
  listIn,
  listOf,
  num,
  optional,
  or,
  record,
  text,
  type Reader,
} from './answer';
import { useAllianceStore } from './allianceStore';
import { sharedInFlight, type AskOptions } from './inFlight';

/** A type alias, not an interface: the alliance store keeps it as a plain record. */
export type Alliance = {
  id: string | number;
  name: string;
  tag: string;
  level: number;
  member_count: number;
  max_members: number;
  description?: string;
  leader_name: string;
  power: number;
  total_contribution: number;
  created_at: string;
};

export interface AllianceMember {
  id: string | number;
  user_id: string | number;
  username: string;
  role: string;
  level: number;
  contribution_points: number;
  joined_at: string;
}

export interface AllianceChatMessage {
  id: string | number;
  username: string;
  message: string;
  created_at: string;
}

export interface MyAlliance {
  /** Null when the player belongs to no alliance. */
  alliance: Alliance | null;
  members: AllianceMember[];
  chat: AllianceChatMessage[];
}

const key = or((v, at) => (typeof v === 'string' ? v : num(v, at)), '' as string | number);

const readAllianceFields = record({
  id: key,
  name: or(text, ''),
  tag: or(text, ''),
  level: or(num, 0),
  member_count: or(num, 0),
  max_members: or(num, 0),
  description: or(text, ''),
  leader_name: or(text, ''),
  power: or(num, 0),
  total_contribution: or(num, 0),
  created_at: or(text, ''),
});

/** An `Alliance` record from the server's fields; absent fields read empty or 0. */
const readAlliance: Reader<Alliance> = (v, at) => {
  const { description, ...rest } = readAllianceFields(v, at);
  return { ...rest, ...(description ? { description } : {}) };
};

/** The alliance kept in local storage, read as the server's would be; null when it is not one. */
export function storedAlliance(value: unknown): Alliance | null {
  try {
    return value ? readAnswer('stored alliance', readAlliance, value) : null;
  } catch {
    return null;
  }
}

const readMember: Reader<AllianceMember> = record({
  id: key,
  user_id: key,
  username: or(text, ''),
  role: or(text, ''),
  level: or(num, 0),
  contribution_points: or(num, 0),
  joined_at: or(text, ''),
});

const readChatMessage: Reader<AllianceChatMessage> = record({
  id: key,
  username: or(text, ''),
  message: or(text, ''),
  created_at: or(text, ''),
});

const readMine = answerOf(
  'alliance',
  record({
    alliance: optional(readAlliance),
    members: or(listOf(readMember), [] as AllianceMember[]),
    chat: or(listOf(readChatMessage), [] as AllianceChatMessage[]),
  }),
);

const readList = answerOf('alliance list', listIn('alliances', readAlliance));

const askMine = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.alliance.my).then(readMine),
  () => apiClient.token,
);
const askList = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.alliance.list).then(readList),
  () => apiClient.token,
);

/**
 * The player's alliance, its members and its chat. An answer without an
 * alliance means the player has none; the alliance store follows either way.
 */
export async function fetchMyAlliance(options?: AskOptions): Promise<MyAlliance> {
  const { alliance = null, members, chat } = await askMine(options);
  const store = useAllianceStore.getState();
  if (alliance) store.setMyAlliance(alliance);
  else store.clearAlliance();
  return alliance ? { alliance, members, chat } : { alliance, members: [], chat: [] };
}

/** Every alliance, as the server lists them. */
export function fetchAlliances(options?: AskOptions): Promise<Alliance[]> {
  return askList(options);
}

const readSent = or(readChatMessage, null);

/** Posts a message to the alliance chat; resolves with it as stored, when the server sends it back. */
export async function sendAllianceMessage(message: string): Promise<AllianceChatMessage | null> {
  const answer = await apiClient.post<unknown>(Endpoints.alliance.chat, { message });
  return answerOf('alliance message', readSent)(answer);
}

const readDone = answerOf(
  'alliance order',
  or(record({ success: optional(bool) }), { success: undefined }),
);

/** Gives resources to the alliance; true when the server says it took them. */
export async function contributeToAlliance(type: string, amount: number): Promise<boolean> {
  const answer = await apiClient.post<unknown>(Endpoints.alliance.contribute, { type, amount });
  return readDone(answer).success === true;
}

export async function leaveAlliance(): Promise<void> {
  await apiClient.post(Endpoints.alliance.leave, {});
}

export async function joinAlliance(allianceId: string | number): Promise<void> {
  await apiClient.post(Endpoints.alliance.join(String(allianceId)), {});
}

const readCreated = answerOf('new alliance', or(record({ cost: or(num, 0) }), { cost: 0 }));

/** Founds an alliance; resolves with the gems it cost. */
export async function createAlliance(fields: {
  name: string;
  tag: string;
  description: string;
}): Promise<number> {
  return readCreated(await apiClient.post<unknown>(Endpoints.alliance.create, fields)).cost;
}
