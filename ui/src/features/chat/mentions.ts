// Mention suggestions while an @name is being typed.

export interface OnlineUser {
  id: string;
  name: string;
  status: string;
}

const TRAILING_MENTION = /@(\w*)$/;

/** The word characters after a trailing "@" (possibly none), or null when the text has none. */
export function mentionQuery(input: string): string | null {
  const match = TRAILING_MENTION.exec(input);
  return match ? (match[1] ?? '') : null;
}

/** The online users whose name contains the query, ignoring case. */
export function mentionCandidates(users: OnlineUser[], query: string): OnlineUser[] {
  const wanted = query.toLowerCase();
  return users.filter((u) => u.name.toLowerCase().includes(wanted));
}

/** The input with its trailing "@" and word characters replaced by "@{name} ". */
export function insertMention(input: string, name: string): string {
  return input.replace(TRAILING_MENTION, `@${name} `);
}

type Fields = Record<string, unknown>;
const idText = (v: unknown) =>
  typeof v === 'number' ? String(v) : typeof v === 'string' && v !== '' ? v : undefined;
const text = (v: unknown) => (typeof v === 'string' && v !== '' ? v : undefined);

/** The online list after a "users_online", "user_joined" or "user_left" frame. */
export function applyPresence(users: OnlineUser[], frame: Fields): OnlineUser[] {
  switch (frame.type) {
    case 'users_online':
      if (!Array.isArray(frame.users)) return users;
      return frame.users.map((entry: unknown) => {
        const u = (entry !== null && typeof entry === 'object' ? entry : {}) as Fields;
        return {
          id: idText(u.id) ?? idText(u.userId) ?? 'unknown',
          name: text(u.name) ?? text(u.username) ?? 'Unknown',
          status: text(u.status) ?? 'online',
        };
      });
    case 'user_joined': {
      const id = idText(frame.userId) ?? 'unknown';
      if (users.some((u) => u.id === id)) return users;
      const name = text(frame.username) ?? idText(frame.userId) ?? 'Unknown';
      return [...users, { id, name, status: 'online' }];
    }
    case 'user_left': {
      const id = idText(frame.userId);
      return users.filter((u) => u.id !== id);
    }
    default:
      return users;
  }
}
