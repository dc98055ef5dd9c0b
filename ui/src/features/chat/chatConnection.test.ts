import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ChatConnection, type ChatStatus } from './chatConnection';
import { localMessage } from './chatMessages';
import { recordingLog, socketFactory } from '../../test/fakeSocket';

function setUp(token: string | null = 'tok') {
  const factory = socketFactory();
  const { log, lines } = recordingLog();
  const statuses: ChatStatus[] = [];
  const frames: Record<string, unknown>[] = [];
  const state = { token };
  const connection = new ChatConnection({
    url: () => 'ws://127.0.0.1:25565/ws',
    token: () => state.token,
    events: { status: (s) => statuses.push(s), frame: (f) => frames.push(f) },
    log,
    createSocket: factory.create,
  });
  return { connection, ...factory, lines, statuses, frames, state };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe('ChatConnection', () => {
  it('authenticates with the token on open and is connected after auth_success', () => {
    const c = setUp();
    c.connection.connect();
    expect(c.last().url).toBe('ws://127.0.0.1:25565/ws');
    c.last().open();
    expect(c.last().sent).toEqual([{ type: 'auth', token: 'tok' }]);
    expect(c.statuses).toEqual(['connecting']);
    c.last().receive({ type: 'auth_success', userId: 7 });
    expect(c.statuses).toEqual(['connecting', 'connected']);
    expect(c.lines.join('\n')).not.toContain('tok');
    c.connection.dispose();
  });

  it('refuses to connect without a token', () => {
    const c = setUp(null);
    c.connection.connect();
    expect(c.sockets).toHaveLength(0);
    expect(c.statuses).toEqual(['error']);
    expect(c.lines).toContain('No token available, cannot connect');
    c.connection.dispose();
  });

  it('waits 3000 × 1.5^(n−1) ms, at most 30 s, between attempts and gives up after ten', () => {
    const c = setUp();
    c.connection.connect();
    const expected = [3000, 4500, 6750, 10125, 15187.5, 22781.25, 30000, 30000, 30000, 30000];
    expected.forEach((delay, i) => {
      c.last().drop();
      const before = c.sockets.length;
      vi.advanceTimersByTime(Math.floor(delay) - 1);
      expect(c.sockets.length).toBe(before);
      vi.advanceTimersByTime(1);
      expect(c.sockets.length, `attempt ${i + 1}`).toBe(before + 1);
    });
    c.last().drop();
    vi.advanceTimersByTime(120_000);
    expect(c.sockets).toHaveLength(11);
    expect(c.lines).toContain('Max reconnection attempts reached, giving up');
    expect(c.statuses.at(-1)).toBe('disconnected');

    // A new token does not start over once the attempts are spent.
    c.connection.end();
    c.connection.connect();
    expect(c.sockets).toHaveLength(11);
    expect(c.lines.at(-1)).toBe('Max reconnection attempts reached');
    c.connection.dispose();
  });

  it('starts the delays again after a socket that opened', () => {
    const c = setUp();
    c.connection.connect();
    c.last().drop();
    vi.advanceTimersByTime(3000);
    c.last().drop();
    vi.advanceTimersByTime(4500);
    c.last().open();
    c.last().drop();
    vi.advanceTimersByTime(2999);
    expect(c.sockets).toHaveLength(3);
    vi.advanceTimersByTime(1);
    expect(c.sockets).toHaveLength(4);
    c.connection.dispose();
  });

  it('does not reconnect after auth_error', () => {
    const c = setUp();
    c.connection.connect();
    c.last().open();
    c.last().receive({ type: 'auth_error', message: 'Invalid token' });
    expect(c.statuses.at(-1)).toBe('error');
    c.last().drop(1000);
    vi.advanceTimersByTime(60_000);
    expect(c.sockets).toHaveLength(1);
    expect(c.lines).toContain('Authentication failed: Invalid token');

    // A new token may try again.
    c.state.token = 'fresh';
    c.connection.end();
    c.connection.connect();
    expect(c.sockets).toHaveLength(2);
    c.connection.dispose();
  });

  it('queues messages written offline and sends them 500 ms after auth_success, in order', () => {
    const c = setUp();
    const first = localMessage('one', 'trade', { id: 7, username: 'ada' }, 1000);
    const second = localMessage(' two ', 'global', { id: 7, username: 'ada' }, 2000);
    c.connection.connect();
    c.connection.send(first);
    c.connection.send(second);
    expect(c.lines.filter((l) => l === 'Connection offline - queuing message')).toHaveLength(2);
    c.last().open();
    c.last().receive({ type: 'auth_success', userId: 7 });
    vi.advanceTimersByTime(499);
    expect(c.last().types()).toEqual(['auth']);
    vi.advanceTimersByTime(1);
    expect(c.last().sent.slice(1)).toEqual([
      { type: 'chat', channel: 'trade', text: 'one', timestamp: 1000 },
      { type: 'chat', channel: 'global', text: ' two ', timestamp: 2000 },
    ]);
    expect(c.lines).toContain('Processing 2 queued messages');

    // Open: straight out.
    c.connection.send(localMessage('three', 'global', { id: 7 }, 3000));
    expect(c.last().sent.at(-1)).toMatchObject({ type: 'chat', text: 'three' });
    c.connection.dispose();
  });

  it('pings every 25 s while the socket is open', () => {
    const c = setUp();
    c.connection.connect();
    vi.advanceTimersByTime(25_000);
    expect(c.last().sent).toEqual([]);
    c.last().open();
    vi.advanceTimersByTime(50_000);
    expect(c.last().types()).toEqual(['auth', 'ping', 'ping']);
    c.connection.dispose();
    vi.advanceTimersByTime(50_000);
    expect(c.last().types()).toEqual(['auth', 'ping', 'ping']);
  });

  it('hands chat and presence frames on and ignores a replaced socket', () => {
    const c = setUp();
    c.connection.connect();
    const old = c.last();
    old.open();
    old.receive('not json');
    old.receive({ type: 'chat', id: 1 });
    old.receive({ type: 'users_online', users: [] });
    old.receive({ type: 'surprise' });
    expect(c.frames.map((f) => f.type)).toEqual(['chat', 'users_online']);
    expect(c.lines.some((l) => l.startsWith('Failed to parse WebSocket message:'))).toBe(true);
    expect(c.lines.some((l) => l.startsWith('Unknown message type: surprise'))).toBe(true);

    c.connection.end();
    c.connection.connect();
    const statuses = c.statuses.length;
    old.drop();
    old.receive({ type: 'chat', id: 2 });
    expect(c.statuses.length).toBe(statuses);
    expect(c.frames).toHaveLength(2);
    vi.advanceTimersByTime(60_000);
    expect(c.sockets).toHaveLength(2);
    c.connection.dispose();
  });
});
