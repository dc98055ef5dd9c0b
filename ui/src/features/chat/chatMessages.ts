// The chat's message records: built from storage, from server frames and from what
// the player writes; the stored history; merging what arrives into the list.
import type { ChatLog } from './chatLog';

export interface ChatMessage {
  id: string;
  sender: string;
  senderId: string;
  content: string;
  channel: string;
  timestamp: Date;
  isMention?: boolean;
  mentions?: unknown[];
}

export const HISTORY_KEY = 'kelvaro_chat_messages';
export const STORED_MESSAGES = 200;
/** The panel keeps at most this many messages in memory; older ones drop off. */
export const KEPT_MESSAGES = 500;

type Fields = Record<string, unknown>;

const text = (value: unknown): string | undefined =>
  typeof value === 'string' && value !== '' ? value : undefined;

function idText(value: unknown): string | undefined {
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  return text(value);
}

function dateOf(value: unknown, now: number): Date {
  if (typeof value === 'number' || (typeof value === 'string' && value !== '')) {
    const date = new Date(value);
    if (!Number.isNaN(date.getTime())) return date;
  }
  return new Date(now);
}

/** A stored history entry, with every missing field given its default. */
export function storedMessage(entry: Fields, now = Date.now()): ChatMessage {
  return {
    id: idText(entry.id) ?? 'unknown',
    sender: text(entry.sender) ?? 'Unknown',
    senderId: idText(entry.senderId) ?? 'unknown',
    content: text(entry.content) ?? '',
    channel: text(entry.channel) ?? 'global',
    timestamp: dateOf(entry.timestamp, now),
    isMention: Boolean(entry.isMention),
    mentions: Array.isArray(entry.mentions) ? entry.mentions : [],
  };
}

/** A message from a server "chat" frame. */
export function frameMessage(frame: Fields, now = Date.now()): ChatMessage {
  const timestamp = dateOf(frame.timestamp, now);
  const userId = idText(frame.userId);
  return {
    id: idText(frame.id) ?? `${timestamp.getTime()}-${userId ?? 'unknown'}`,
    sender: text(frame.senderName) ?? text(frame.username) ?? 'Unknown',
    senderId: userId ?? 'unknown',
    content: text(frame.message) ?? text(frame.text) ?? '',
    channel: text(frame.channel) ?? 'global',
    timestamp,
    mentions: Array.isArray(frame.mentions) ? frame.mentions : [],
    isMention: false,
  };
}

export interface Author {
  id?: string | number | null;
  username?: string | null;
}

export const ownId = (user: Author | null | undefined): string =>
  user?.id !== undefined && user.id !== null && user.id !== '' ? String(user.id) : 'me';

/** What the player writes, before the server has seen it. */
export function localMessage(content: string, channel: string, user: Author, now = Date.now()) {
  const id = ownId(user);
  return {
    id: `${now}-${id}`,
    sender: user.username || 'You',
    senderId: id,
    content,
    channel,
    timestamp: new Date(now),
  } satisfies ChatMessage;
}

/** Does `content` mention "@{username}" (case-insensitive, as a whole name)? */
export function mentionsUser(content: string, username: string | null | undefined): boolean {
  if (!username) return false;
  const wanted = username.toLowerCase();
  for (const match of content.matchAll(/@(\w+)/g)) {
    if ((match[1] ?? '').toLowerCase() === wanted) return true;
  }
  return false;
}

export type MergeResult =
  | { kind: 'duplicate' }
  | { kind: 'confirmed'; messages: ChatMessage[] }
  | { kind: 'added'; messages: ChatMessage[]; message: ChatMessage };

const bounded = (messages: ChatMessage[]) =>
  messages.length > KEPT_MESSAGES ? messages.slice(messages.length - KEPT_MESSAGES) : messages;

/**
 * Puts a received message into the list: dropped when its id is there already; the
 * server's copy of one's own message (naming the local time it was written at) takes
 * the place of the local record; anything else is appended.
 */
export function mergeReceived(
  messages: ChatMessage[],
  message: ChatMessage,
  clientTimestamp: unknown,
): MergeResult {
  if (messages.some((m) => m.id === message.id)) return { kind: 'duplicate' };
  if (typeof clientTimestamp === 'number') {
    const localId = `${clientTimestamp}-${message.senderId}`;
    const at = messages.findIndex((m) => m.id === localId);
    const local = messages[at];
    if (local) {
      const next = messages.slice();
      next[at] = { ...local, id: message.id, mentions: message.mentions };
      return { kind: 'confirmed', messages: next };
    }
  }
  return { kind: 'added', messages: bounded([...messages, message]), message };
}

export function appendLocal(messages: ChatMessage[], message: ChatMessage): ChatMessage[] {
  return bounded([...messages, message]);
}

/** The stored history, or an empty one when it is missing or unreadable. */
export function loadHistory(storage: Storage, log: ChatLog, now = Date.now()): ChatMessage[] {
  try {
    const raw = storage.getItem(HISTORY_KEY);
    if (raw === null) return [];
    const parsed: unknown = JSON.parse(raw);
    if (!Array.isArray(parsed)) {
      log.warn('Invalid stored messages format');
      return [];
    }
    return parsed.map((entry) =>
      storedMessage(entry !== null && typeof entry === 'object' ? (entry as Fields) : {}, now),
    );
  } catch (error) {
    log.error('Failed to load chat messages from storage:', error);
    return [];
  }
}

/** Keeps the newest STORED_MESSAGES of the list; an empty list is not written. */
export function saveHistory(messages: ChatMessage[], storage: Storage, log: ChatLog): void {
  if (messages.length === 0) return;
  try {
    const newest = messages.slice(-STORED_MESSAGES).map((m) => ({
      ...m,
      timestamp: m.timestamp.toISOString(),
    }));
    storage.setItem(HISTORY_KEY, JSON.stringify(newest));
  } catch (error) {
    log.error('Failed to save chat messages to storage:', error);
  }
}
