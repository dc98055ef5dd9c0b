import { Loader2 } from 'lucide-react';
import { useEffect, useRef } from 'react';
import type { ChatStatus } from './chatConnection';
import type { ChatMessage } from './chatMessages';
import { MessageText } from './MessageText';

const clock = new Intl.DateTimeFormat('en-US', {
  hour: 'numeric',
  minute: '2-digit',
  hour12: true,
});

interface Props {
  messages: ChatMessage[];
  activeChannel: string;
  status: ChatStatus;
  channelHasMessages: boolean;
  ownId: string | number | undefined;
}

function Notice({ title, detail }: { title: string; detail: string }) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-1 text-center text-sm">
      <p className="font-medium">{title}</p>
      <p className="text-muted-foreground">{detail}</p>
    </div>
  );
}

/** The active channel's messages, or what the panel says when there are none to show. */
export function MessageList({ messages, activeChannel, status, channelHasMessages, ownId }: Props) {
  const listRef = useRef<HTMLDivElement>(null);
  const mine = ownId === undefined || ownId === null || ownId === '' ? 'me' : String(ownId);
  const rows = messages.filter((m) => m.channel === activeChannel);

  useEffect(() => {
    const list = listRef.current;
    if (list) list.scrollTop = list.scrollHeight;
  }, [messages, activeChannel]);

  let body: React.ReactNode;
  if (messages.length === 0 && status === 'connecting') {
    body = (
      <div className="text-muted-foreground flex h-full items-center justify-center gap-2 text-sm">
        <Loader2 className="size-4 animate-spin" aria-hidden />
        Connecting to chat...
      </div>
    );
  } else if (messages.length === 0 && status === 'error') {
    body = <Notice title="Connection failed" detail="Trying to reconnect..." />;
  } else if (!channelHasMessages && (status === 'connected' || messages.length > 0)) {
    body = <Notice title="No messages yet" detail="Be the first to say something!" />;
  } else {
    body = (
      <ol className="flex flex-col gap-3" aria-label="Messages">
        {rows.map((m) => {
          const own = m.senderId === mine;
          const bubble = own
            ? 'bg-primary text-primary-foreground'
            : m.isMention
              ? 'bg-primary/15 border-primary/60 border'
              : 'bg-secondary';
          return (
            <li key={m.id} className={`flex gap-2 ${own ? 'flex-row-reverse' : ''}`}>
              <span
                aria-hidden
                className={`flex size-8 shrink-0 items-center justify-center rounded-full text-sm font-bold ${
                  own ? 'bg-primary text-primary-foreground' : 'bg-secondary'
                }`}
              >
                {(m.sender[0] ?? '?').toUpperCase()}
              </span>
              <div
                className={`flex max-w-[75%] min-w-0 flex-col ${own ? 'items-end' : 'items-start'}`}
              >
                <div className="flex items-baseline gap-2 text-xs">
                  <span className="font-semibold">{m.sender}</span>
                  <time className="text-muted-foreground" dateTime={m.timestamp.toISOString()}>
                    {clock.format(m.timestamp)}
                  </time>
                </div>
                <div className={`mt-0.5 rounded-lg px-3 py-1.5 text-sm ${bubble}`}>
                  <MessageText content={m.content} onPrimary={own} />
                </div>
              </div>
            </li>
          );
        })}
      </ol>
    );
  }
  return (
    <div ref={listRef} className="min-h-0 flex-1 overflow-y-auto scroll-smooth px-3 py-3">
      {body}
    </div>
  );
}
