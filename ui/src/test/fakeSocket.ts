// A WebSocket stand-in for the chat tests: records what is sent and lets the test
// open, feed and close it.
import { vi } from 'vitest';
import type { ChatLog } from '../features/chat/chatLog';

export class FakeSocket {
  static readonly CONNECTING = 0;
  static readonly OPEN = 1;
  static readonly CLOSED = 3;
  readyState = FakeSocket.CONNECTING;
  sent: Record<string, unknown>[] = [];
  onopen: (() => void) | null = null;
  onmessage: ((event: { data: string }) => void) | null = null;
  onerror: ((event: unknown) => void) | null = null;
  onclose: ((event: { code: number; reason: string }) => void) | null = null;
  readonly url: string;

  constructor(url: string) {
    this.url = url;
  }

  send(text: string) {
    this.sent.push(JSON.parse(text) as Record<string, unknown>);
  }
  close() {
    this.readyState = FakeSocket.CLOSED;
  }

  // What the server side does:
  open() {
    this.readyState = FakeSocket.OPEN;
    this.onopen?.();
  }
  receive(frame: unknown) {
    this.onmessage?.({ data: typeof frame === 'string' ? frame : JSON.stringify(frame) });
  }
  drop(code = 1006) {
    this.readyState = FakeSocket.CLOSED;
    this.onclose?.({ code, reason: '' });
  }
  types() {
    return this.sent.map((f) => f.type);
  }
}

/** Every socket made, newest last, and the factory that makes them. */
export function socketFactory() {
  const sockets: FakeSocket[] = [];
  const create = (url: string) => {
    const socket = new FakeSocket(url);
    sockets.push(socket);
    return socket as unknown as WebSocket;
  };
  return { sockets, create, last: () => sockets[sockets.length - 1] as FakeSocket };
}

/** A log that keeps its lines for the test to look at. */
export function recordingLog() {
  const lines: string[] = [];
  const put = (...args: unknown[]) => lines.push(args.map(String).join(' '));
  const log: ChatLog = { info: vi.fn(put), warn: vi.fn(put), error: vi.fn(put) };
  return { log, lines };
}
