// A stand-in for the host's injected bridge: records every command and answers
// from a table of handlers; the secret storage is one in-memory slot.
import { vi } from 'vitest';

export type Handler = (args: Record<string, unknown>) => unknown;

export interface FakeHost {
  calls: { command: string; args: Record<string, unknown> }[];
  secret: { token: string | null };
  handlers: Record<string, Handler>;
  /** The api_request calls, as [method, endpoint, token]. */
  apiCalls(): [unknown, unknown, unknown][];
}

/** Answers an api_request with the given data, or with a failure envelope. */
export const ok = (data: unknown) => ({ success: true, data, error: null });
export const fail = (error: string) => ({ success: false, data: null, error });

export function installFakeHost(handlers: Record<string, Handler> = {}): FakeHost {
  const host: FakeHost = {
    calls: [],
    secret: { token: null },
    handlers: {
      load_session_token: () => host.secret.token,
      save_session_token: (args) => {
        host.secret.token = args.token as string;
        return null;
      },
      clear_session_token: () => {
        host.secret.token = null;
        return null;
      },
      api_request: () => fail('HTTP 404 Not Found: {}'),
      // The update notice in the game frame asks these at once; no update is ready.
      is_update_ready: () => false,
      get_update_info: () => null,
      // Desktop notices are taken and forgotten.
      notify: () => null,
      ...handlers,
    },
    apiCalls: () =>
      host.calls
        .filter((c) => c.command === 'api_request')
        .map((c) => [c.args.method, c.args.endpoint, c.args.token]),
  };
  window.__kelvaro = {
    invoke: vi.fn(async (command: string, args: Record<string, unknown>) => {
      host.calls.push({ command, args });
      const handler = host.handlers[command];
      if (!handler) throw new Error(`command ${command} not found`);
      return handler(args);
    }),
    listen: vi.fn(async () => () => undefined),
  };
  return host;
}

/** Routes api_request by "METHOD path" to answers (a value, or a function of the args). */
export function apiRoutes(routes: Record<string, unknown>): Handler {
  return (args) => {
    const key = `${String(args.method)} ${String(args.endpoint)}`;
    if (!(key in routes)) return fail('HTTP 404 Not Found: {}');
    const answer = routes[key];
    return typeof answer === 'function' ? (answer as Handler)(args) : answer;
  };
}
