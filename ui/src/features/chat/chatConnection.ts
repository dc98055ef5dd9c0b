// The chat's WebSocket: connecting with the session token, the status, reconnection
// with growing delays, the heartbeat, and the queue of messages written while offline.
import type { ChatLog } from './chatLog';
import type { ChatMessage } from './chatMessages';

export type ChatStatus = 'connecting' | 'connected' | 'disconnected' | 'error';

export const FIRST_RECONNECT_DELAY = 3000;
export const RECONNECT_GROWTH = 1.5;
export const LONGEST_RECONNECT_DELAY = 30_000;
export const RECONNECT_ATTEMPTS = 10;
export const HEARTBEAT_INTERVAL = 25_000;
export const FLUSH_DELAY = 500;

/** The delay before reconnection attempt n (1-based). */
export const reconnectDelay = (n: number) =>
  Math.min(FIRST_RECONNECT_DELAY * RECONNECT_GROWTH ** (n - 1), LONGEST_RECONNECT_DELAY);

/** What the connection tells its owner; frames are handed over as parsed objects. */
export interface ChatEvents {
  status(status: ChatStatus): void;
  frame(frame: Record<string, unknown>): void;
}

export interface ChatConnectionOptions {
  /** The chat endpoint, or null while it is not known. */
  url(): string | null;
  /** The current session token. */
  token(): string | null;
  events: ChatEvents;
  log: ChatLog;
  createSocket?: (url: string) => WebSocket;
}

const OPEN = 1;
const CONNECTING = 0;

export class ChatConnection {
  private socket: WebSocket | null = null;
  private attempts = 0;
  private reconnectTimer: ReturnType<typeof setTimeout> | null = null;
  private flushTimer: ReturnType<typeof setTimeout> | null = null;
  private heartbeat: ReturnType<typeof setInterval> | null = null;
  private stopped = false;
  private queue: ChatMessage[] = [];
  private readonly options: ChatConnectionOptions;

  constructor(options: ChatConnectionOptions) {
    this.options = options;
    this.heartbeat = setInterval(() => {
      if (this.socket?.readyState === OPEN) this.socket.send(JSON.stringify({ type: 'ping' }));
    }, HEARTBEAT_INTERVAL);
  }

  connect(): void {
    const { log, events } = this.options;
    const token = this.options.token();
    if (!token) {
      log.warn('No token available, cannot connect');
      events.status('error');
      return;
    }
    if (this.socket?.readyState === CONNECTING) {
      log.info('Already connecting...');
      return;
    }
    if (this.stopped && this.attempts >= RECONNECT_ATTEMPTS) {
      log.warn('Max reconnection attempts reached');
      return;
    }
    // A fresh start (a new token) may reconnect again when its socket drops.
    this.stopped = false;
    const url = this.options.url();
    events.status('connecting');
    log.info(`Connecting to WebSocket at ${url ?? '(unknown)'}...`);
    let socket: WebSocket;
    try {
      if (!url) throw new Error('the chat endpoint is not known');
      socket = (this.options.createSocket ?? ((u: string) => new WebSocket(u)))(url);
    } catch (error) {
      log.error('Failed to create WebSocket connection:', error);
      events.status('error');
      return;
    }
    this.socket = socket;
    socket.onopen = () => {
      if (this.socket !== socket) return;
      log.info('WebSocket connected successfully');
      this.attempts = 0;
      this.stopped = false;
      log.info('Sending auth message');
      socket.send(JSON.stringify({ type: 'auth', token: this.options.token() }));
    };
    socket.onmessage = (event: MessageEvent) => {
      if (this.socket !== socket) return;
      this.receive(event.data);
    };
    socket.onerror = (event: Event) => {
      if (this.socket !== socket) return;
      log.error('WebSocket error:', event);
      events.status('error');
    };
    socket.onclose = (event: CloseEvent) => {
      if (this.socket !== socket) return;
      this.closed(event);
    };
  }

  /** Sends at once when the socket is open; otherwise the message waits for the next sign-in. */
  send(message: ChatMessage): void {
    if (this.socket?.readyState === OPEN) {
      this.socket.send(chatFrame(message));
    } else {
      this.options.log.info('Connection offline - queuing message');
      this.queue.push(message);
    }
  }

  /** Ends the current socket without reconnecting; connect() may start again. */
  end(): void {
    this.stopped = true;
    this.clearReconnect();
    const socket = this.socket;
    this.socket = null;
    socket?.close();
  }

  /** The panel is gone: nothing of this connection runs any more. */
  dispose(): void {
    this.end();
    if (this.heartbeat) clearInterval(this.heartbeat);
    if (this.flushTimer) clearTimeout(this.flushTimer);
    this.heartbeat = null;
    this.flushTimer = null;
  }

  private receive(data: unknown): void {
    const { log, events } = this.options;
    let frame: Record<string, unknown>;
    try {
      const parsed: unknown = JSON.parse(String(data));
      if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) {
        throw new Error('not a JSON object');
      }
      frame = parsed as Record<string, unknown>;
    } catch (error) {
      log.error('Failed to parse WebSocket message:', error);
      return;
    }
    log.info('Received WebSocket message:', frame.type);
    switch (frame.type) {
      case 'connected':
        log.info('Server:', frame.message);
        return;
      case 'auth_success':
        log.info('Authenticated successfully:', frame.userId);
        events.status('connected');
        if (this.flushTimer) clearTimeout(this.flushTimer);
        this.flushTimer = setTimeout(() => this.flush(), FLUSH_DELAY);
        return;
      case 'auth_error':
        log.error('Authentication failed:', frame.message);
        events.status('error');
        this.stopped = true;
        return;
      case 'chat':
      case 'users_online':
      case 'user_joined':
      case 'user_left':
        events.frame(frame);
        return;
      case 'pong':
        return;
      case 'error':
        log.error('Server error:', frame.message);
        return;
      default:
        log.warn('Unknown message type:', frame.type, frame);
    }
  }

  private flush(): void {
    this.flushTimer = null;
    const socket = this.socket;
    if (this.queue.length === 0 || socket?.readyState !== OPEN) return;
    this.options.log.info(`Processing ${this.queue.length} queued messages`);
    const queued = this.queue;
    this.queue = [];
    for (const message of queued) socket.send(chatFrame(message));
  }

  private closed(event: CloseEvent): void {
    const { log, events } = this.options;
    log.info('WebSocket disconnected', event.code, event.reason);
    events.status('disconnected');
    this.socket = null;
    if (this.stopped) return;
    this.clearReconnect();
    this.attempts += 1;
    const n = this.attempts;
    const delay = reconnectDelay(n);
    if (n <= RECONNECT_ATTEMPTS) {
      log.info(`Attempting to reconnect in ${delay}ms (attempt ${n}/${RECONNECT_ATTEMPTS})...`);
      this.reconnectTimer = setTimeout(() => {
        this.reconnectTimer = null;
        this.connect();
      }, delay);
    } else {
      log.warn('Max reconnection attempts reached, giving up');
    }
  }

  private clearReconnect(): void {
    if (this.reconnectTimer) clearTimeout(this.reconnectTimer);
    this.reconnectTimer = null;
  }
}

function chatFrame(message: ChatMessage): string {
  return JSON.stringify({
    type: 'chat',
    channel: message.channel,
    text: message.content,
    timestamp: message.timestamp.getTime(),
  });
}
