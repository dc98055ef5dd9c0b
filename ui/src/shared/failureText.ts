/**
 * What the player is told about a refused call. A refused call's message reads
 * "HTTP {status} {reason}: {body}"; when the body is the server's
 * {"error": text}, that text is what the player reads. Any other message is
 * shown whole, and an empty one (or no error at all) gives way to the page's
 * fallback.
 */
export function failureText(error: unknown, fallback: string): string {
  const message = error instanceof Error ? error.message : '';
  if (!message) return fallback;
  const body = /^HTTP \d{3}[^:]*: ([\s\S]*)$/.exec(message)?.[1];
  if (body) {
    try {
      const parsed: unknown = JSON.parse(body);
      const text = (parsed as { error?: unknown } | null)?.error;
      if (typeof text === 'string' && text.trim()) return text;
    } catch {
      // not JSON: the whole message is shown
    }
  }
  return message;
}
