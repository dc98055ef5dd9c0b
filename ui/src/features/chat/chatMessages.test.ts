import { describe, expect, it } from 'vitest';
import {
  HISTORY_KEY,
  frameMessage,
  loadHistory,
  localMessage,
  mentionsUser,
  mergeReceived,
  saveHistory,
  type ChatMessage,
} from './chatMessages';
import { recordingLog } from '../../test/fakeSocket';

const NOW = Date.UTC(2026, 4, 1, 18, 4, 5, 123);

function message(id: string, extra: Partial<ChatMessage> = {}): ChatMessage {
  return {
    id,
    sender: 'ada',
    senderId: '7',
    content: `text ${id}`,
    channel: 'global',
    timestamp: new Date(NOW),
    ...extra,
  };
}

describe('stored history', () => {
  it('keeps the newest 200 and loads them back in their order', () => {
    const { log } = recordingLog();
    const many = Array.from({ length: 250 }, (_, i) => message(String(i)));
    saveHistory(many, localStorage, log);
    const loaded = loadHistory(localStorage, log);
    expect(loaded).toHaveLength(200);
    expect(loaded[0]?.id).toBe('50');
    expect(loaded[199]?.id).toBe('249');
    expect(JSON.parse(localStorage.getItem(HISTORY_KEY) ?? '[]')[0].timestamp).toBe(
      '2026-05-01T18:04:05.123Z',
    );
  });

  it('fills every missing field of an entry with its default', () => {
    const { log } = recordingLog();
    localStorage.setItem(HISTORY_KEY, JSON.stringify([{ content: 'hi', mentions: 'x' }]));
    expect(loadHistory(localStorage, log, NOW)).toEqual([
      {
        id: 'unknown',
        sender: 'Unknown',
        senderId: 'unknown',
        content: 'hi',
        channel: 'global',
        timestamp: new Date(NOW),
        isMention: false,
        mentions: [],
      },
    ]);
  });

  it.each([
    ['an object', '{"a":1}', 'Invalid stored messages format'],
    ['not JSON', '[{', 'Failed to load chat messages from storage:'],
  ])('starts empty when the stored value is %s', (_, raw, line) => {
    const { log, lines } = recordingLog();
    localStorage.setItem(HISTORY_KEY, raw);
    expect(loadHistory(localStorage, log)).toEqual([]);
    expect(lines[0]?.startsWith(line)).toBe(true);
  });
});

describe('received messages', () => {
  it('take defaults for what a frame leaves out', () => {
    expect(frameMessage({ type: 'chat' }, NOW)).toMatchObject({
      id: `${NOW}-unknown`,
      sender: 'Unknown',
      senderId: 'unknown',
      content: '',
      channel: 'global',
      timestamp: new Date(NOW),
      mentions: [],
    });
    expect(
      frameMessage({ id: 12, userId: 7, username: 'ada', text: 'hi', timestamp: 5 }, NOW),
    ).toMatchObject({ id: '12', sender: 'ada', senderId: '7', content: 'hi' });
  });

  it('are merged once: by id, and the echo of one’s own message replaces the local copy', () => {
    const mine = localMessage('hello', 'trade', { id: 7, username: 'ada' }, 1000);
    const list = [message('1'), mine];

    expect(mergeReceived(list, frameMessage({ id: 1 }), undefined).kind).toBe('duplicate');
    // An echo without an id is recognised by time and user.
    expect(mergeReceived(list, frameMessage({ userId: 7, timestamp: 1000 }), undefined).kind).toBe(
      'duplicate',
    );

    const echo = frameMessage({ id: 99, userId: 7, text: 'hello', timestamp: 1005, mentions: [] });
    const confirmed = mergeReceived(list, echo, 1000);
    expect(confirmed.kind).toBe('confirmed');
    if (confirmed.kind !== 'confirmed') return;
    expect(confirmed.messages.map((m) => m.id)).toEqual(['1', '99']);
    expect(confirmed.messages[1]?.content).toBe('hello');
    // Later history with the same message adds nothing.
    expect(mergeReceived(confirmed.messages, echo, undefined).kind).toBe('duplicate');

    const other = mergeReceived(list, frameMessage({ id: 100, userId: 8 }), undefined);
    expect(other.kind === 'added' && other.messages).toHaveLength(3);
  });

  it('keep the newest 500 in memory', () => {
    const list = Array.from({ length: 500 }, (_, i) => message(String(i)));
    const result = mergeReceived(list, message('new'), undefined);
    expect(result.kind === 'added' && result.messages.map((m) => m.id).slice(0, 1)).toEqual(['1']);
    expect(result.kind === 'added' && result.messages).toHaveLength(500);
  });

  it.each([
    ['hi @Ada!', true],
    ['@ADA', true],
    ['@adam', false],
    ['ada', false],
    ['mail ada@ada', true],
  ])('"%s" mentions ada: %s', (text, expected) => {
    expect(mentionsUser(text, 'ada')).toBe(expected);
  });
});
