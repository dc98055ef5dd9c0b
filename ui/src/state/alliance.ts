// The readers of the alliance answers: the player's own alliance with its members and
// chat (GET "/api/alliance/my", read by the alliance page and the side panel's alliance
// card) and the list of alliances (GET "/api/alliance"). Overlapping asks for one answer
// share one request; each throws when the call fails. Reading the player's alliance
// also keeps the alliance store up to date, so the side panel shows it at once.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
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

type Fields = Record<string, unknown>;

const isRecord = (value: unknown): value is Fields =>
  typeof value === 'object' && value !== null && !Array.isArray(value);
const text = (value: unknown, fallback = ''): string =>
  typeof value === 'string' ? value : fallback;
const num = (value: unknown): number =>
  typeof value === 'number' && Number.isFinite(value) ? value : 0;
const key = (value: unknown): string | number =>
  typeof value === 'number' || typeof value === 'string' ? value : '';
const records = (value: unknown): Fields[] => (Array.isArray(value) ? value.filter(isRecord) : []);

/** An `Alliance` record from the server's fields; absent fields read empty or 0. */
export function readAlliance(r: Fields): Alliance {
  const description = text(r.description);
  return {
    id: key(r.id),
    name: text(r.name),
    tag: text(r.tag),
    level: num(r.level),
    member_count: num(r.member_count),
    max_members: num(r.max_members),
    ...(description ? { description } : {}),
    leader_name: text(r.leader_name),
    power: num(r.power),
    total_contribution: num(r.total_contribution),
    created_at: text(r.created_at),
  };
}

export function readMember(r: Fields): AllianceMember {
  return {
    id: key(r.id),
    user_id: key(r.user_id),
    username: text(r.username),
    role: text(r.role),
    level: num(r.level),
    contribution_points: num(r.contribution_points),
    joined_at: text(r.joined_at),
  };
}

export function readChatMessage(value: unknown): AllianceChatMessage | null {
  if (!isRecord(value)) return null;
  return {
    id: key(value.id),
    username: text(value.username),
    message: text(value.message),
    created_at: text(value.created_at),
  };
}

const askMine = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.alliance.my),
  () => apiClient.token,
);
const askList = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.alliance.list),
  () => apiClient.token,
);

/**
 * The player's alliance, its members and its chat. An answer without an
 * alliance means the player has none; the alliance store follows either way.
 */
export async function fetchMyAlliance(options?: AskOptions): Promise<MyAlliance> {
  const answer = await askMine(options);
  const fields = isRecord(answer) ? answer : {};
  const alliance = isRecord(fields.alliance) ? readAlliance(fields.alliance) : null;
  const store = useAllianceStore.getState();
  if (alliance) store.setMyAlliance(alliance);
  else store.clearAlliance();
  return {
    alliance,
    members: alliance ? records(fields.members).map(readMember) : [],
    chat: alliance
      ? records(fields.chat)
          .map(readChatMessage)
          .filter((m) => m !== null)
      : [],
  };
}

/** Every alliance, as the server lists them. */
export async function fetchAlliances(options?: AskOptions): Promise<Alliance[]> {
  const answer = await askList(options);
  return records(isRecord(answer) ? answer.alliances : undefined).map(readAlliance);
}
