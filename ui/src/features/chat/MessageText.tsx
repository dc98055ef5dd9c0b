// A message's text with its @names and #tags picked out. Everything is shown as text:
// no markup in a message is ever interpreted.
const TOKENS = /[@#]\w+/g;

/** `onPrimary`: the text sits on the primary colour (one's own rows), so the marks are shades. */
export function MessageText({
  content,
  onPrimary = false,
}: {
  content: string;
  onPrimary?: boolean;
}) {
  const parts: React.ReactNode[] = [];
  let last = 0;
  for (const match of content.matchAll(TOKENS)) {
    const at = match.index;
    if (at > last) parts.push(content.slice(last, at));
    const token = match[0];
    parts.push(
      <span
        key={at}
        className={
          onPrimary
            ? 'rounded bg-black/20 px-0.5 font-bold'
            : token.startsWith('@')
              ? 'bg-primary/15 text-primary rounded px-0.5 font-bold'
              : 'rounded bg-blue-500/15 px-0.5 font-bold text-blue-300'
        }
      >
        {token}
      </span>,
    );
    last = at + token.length;
  }
  if (last < content.length) parts.push(content.slice(last));
  return <span className="break-words whitespace-pre-wrap">{parts}</span>;
}
