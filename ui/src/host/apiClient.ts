// The interface's only door to the game server. Every call goes to the host
// command `api_request`, which performs the HTTP request with the player's
// token and answers with an envelope {success, data, error}; this client
// unwraps it into the data or an `ApiError`.

import { invoke } from './bridge';

export type HttpMethod = 'GET' | 'POST' | 'PUT' | 'DELETE';

/** The host's answer to every game API call. */
export interface ApiResponse<T = unknown> {
  success: boolean;
  data?: T | null;
  error?: string | null;
}

export interface RequestOptions {
  method?: HttpMethod;
  /** A JSON text; it is re-serialised compactly before it is sent. */
  body?: string | null;
}

/**
 * A failed game API call. `message` is the host's error text (for a failed HTTP
 * status it holds "HTTP {code} {reason}: {body}"), "Request failed" when the
 * host gave none, or empty when the host command itself failed. `status` is the
 * HTTP status when the text carries one, and `reason` the server's own words
 * (the body's `error` or `message` text) when it sent any.
 */
export class ApiError extends Error {
  readonly status?: number;
  readonly reason?: string;

  constructor(message: string, status?: number, reason?: string) {
    super(message);
    this.name = 'ApiError';
    if (status !== undefined) this.status = status;
    if (reason !== undefined) this.reason = reason;
  }

  /** The failure of an envelope's error text, read once here for every caller. */
  static fromHostText(text: string): ApiError {
    const match = /^HTTP (\d{3})\b[^:]*:? ?([\s\S]*)$/.exec(text);
    if (!match) return new ApiError(text);
    return new ApiError(text, Number(match[1]), serverWords(match[2] ?? ''));
  }
}

/** The body's `error` (or else `message`) text, when the body is JSON holding one. */
function serverWords(body: string): string | undefined {
  let parsed: unknown;
  try {
    parsed = JSON.parse(body);
  } catch {
    return undefined;
  }
  if (typeof parsed !== 'object' || parsed === null) return undefined;
  for (const member of ['error', 'message'] as const) {
    const text = (parsed as Record<string, unknown>)[member];
    if (typeof text === 'string' && text.trim()) return text;
  }
  return undefined;
}

/** True for an expired or refused session: a call answered with status 401. */
export function isAuthFailure(error: unknown): boolean {
  return error instanceof ApiError && error.status === 401;
}

/**
 * What the player is told about a failed call: the server's own words when it
 * sent any, else the failure's message, else the page's fallback.
 */
export function failureReason(error: unknown, fallback: string): string {
  if (!(error instanceof Error)) return fallback;
  if (error instanceof ApiError && error.reason) return error.reason;
  return error.message || fallback;
}

/** Null, false, 0 and the empty text count as nothing to send. */
function normaliseBody(body: string | null | undefined): string | null {
  if (!body) return null;
  const value: unknown = JSON.parse(body);
  return value ? JSON.stringify(value) : null;
}

function isEnvelope(answer: unknown): answer is ApiResponse {
  return typeof answer === 'object' && answer !== null;
}

export class ApiClient {
  #token: string | null = null;
  readonly #reachListeners = new Set<(answered: boolean) => void>();

  /**
   * Hears whether each call got an answer from the server (any envelope, a
   * refusal included) or none at all (the host could not complete the call);
   * returns the unsubscribe.
   */
  onReach(listener: (answered: boolean) => void): () => void {
    this.#reachListeners.add(listener);
    return () => {
      this.#reachListeners.delete(listener);
    };
  }

  #reached(answered: boolean): void {
    this.#reachListeners.forEach((listener) => listener(answered));
  }

  /** The bearer token sent with every call; null when the player holds none. */
  get token(): string | null {
    return this.#token;
  }

  setToken(token: string | null): void {
    this.#token = token;
  }

  /**
   * Performs one call and yields the answer's `data` (undefined when the answer
   * has none), or throws an `ApiError`. The token is taken when the call starts.
   * No retry, queue, cache or time limit: calls are independent.
   */
  async request<T = unknown>(path: string, options: RequestOptions = {}): Promise<T> {
    const args = {
      method: options.method ?? 'GET',
      endpoint: path,
      body: normaliseBody(options.body),
      token: this.#token,
    };

    let answer: unknown;
    try {
      answer = await invoke('api_request', args);
    } catch (reason) {
      // The command produced no envelope: its text goes to the log only.
      console.error('API Error:', reason);
      this.#reached(false);
      throw new ApiError('');
    }
    this.#reached(true);

    if (!isEnvelope(answer) || !answer.success) {
      const text = isEnvelope(answer) ? answer.error : undefined;
      const error = ApiError.fromHostText(text || 'Request failed');
      console.error('API Error:', error);
      throw error;
    }
    return answer.data as T;
  }

  get<T = unknown>(path: string): Promise<T> {
    return this.request<T>(path, { method: 'GET' });
  }

  /** Sends `value` as JSON; with nothing to send, the body is "{}". */
  post<T = unknown>(path: string, value: unknown = {}): Promise<T> {
    return this.request<T>(path, { method: 'POST', body: JSON.stringify(value) });
  }

  put<T = unknown>(path: string, value: unknown = {}): Promise<T> {
    return this.request<T>(path, { method: 'PUT', body: JSON.stringify(value) });
  }

  delete<T = unknown>(path: string): Promise<T> {
    return this.request<T>(path, { method: 'DELETE' });
  }
}

/** The one client of the whole interface; it starts with no token. */
export const apiClient = new ApiClient();
