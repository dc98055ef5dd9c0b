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
 * host gave none, or empty when the host command itself failed.
 */
export class ApiError extends Error {
  readonly status?: number;

  constructor(message: string, status?: number) {
    super(message);
    this.name = 'ApiError';
    if (status !== undefined) this.status = status;
  }
}

/** True for an expired or refused session: status 401, or "401" in the message. */
export function isAuthFailure(error: unknown): boolean {
  if (typeof error !== 'object' || error === null) return false;
  const { status, message } = error as { status?: unknown; message?: unknown };
  return status === 401 || (typeof message === 'string' && message.includes('401'));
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
      throw new ApiError('');
    }

    if (!isEnvelope(answer) || !answer.success) {
      const text = isEnvelope(answer) ? answer.error : undefined;
      const error = new ApiError(text || 'Request failed');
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
