// The page's side of the command bridge. The host injects one object,
// `window.__kelvaro`, before any page script runs; this module is the only code
// that touches it.

export interface HostEvent<T = unknown> {
  event: string;
  payload: T;
}

export type Unlisten = () => void;

interface InjectedBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (event: HostEvent) => void): Promise<Unlisten>;
}

declare global {
  interface Window {
    __kelvaro?: InjectedBridge;
  }
}

const NO_HOST = 'the Kelvaro host is not available';

function host(): InjectedBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.__kelvaro;
}

/** The rejection value of a host command: always its plain text. */
export function rejectionText(reason: unknown): string {
  if (typeof reason === 'string') return reason;
  if (reason instanceof Error) return reason.message;
  return String(reason);
}

/**
 * Invokes a host command with named arguments. Resolves with the command's JSON
 * result; rejects with the command's rejection text (a string).
 */
export async function invoke<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const bridge = host();
  if (!bridge) throw NO_HOST;
  try {
    return (await bridge.invoke(command, args)) as T;
  } catch (reason) {
    throw rejectionText(reason);
  }
}

/** Subscribes to a host event; resolves with the function that ends the subscription. */
export async function listen<T = unknown>(
  event: string,
  handler: (event: HostEvent<T>) => void,
): Promise<Unlisten> {
  const bridge = host();
  if (!bridge) throw NO_HOST;
  return bridge.listen(event, handler as (event: HostEvent) => void);
}
