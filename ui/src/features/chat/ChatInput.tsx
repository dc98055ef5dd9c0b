import { AtSign, Hash, Send } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import type { ChatStatus } from './chatConnection';
import { insertMention, mentionCandidates, mentionQuery, type OnlineUser } from './mentions';

const STATUS_DOT: Record<string, string> = {
  online: 'bg-green-500',
  away: 'bg-yellow-500',
  offline: 'bg-gray-500',
};

interface Props {
  channel: string;
  status: ChatStatus;
  online: OnlineUser[];
  /** Grows each time the input should take the focus. */
  focusWanted: number;
  onSend(content: string): boolean;
}

/** The message input with its mention suggestions, tag buttons, send button and hint. */
export function ChatInput({ channel, status, online, focusWanted, onSend }: Props) {
  const [text, setText] = useState('');
  const [query, setQuery] = useState<string | null>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const connected = status === 'connected';

  useEffect(() => {
    if (focusWanted > 0) inputRef.current?.focus();
  }, [focusWanted]);

  // A click anywhere outside the suggestions closes them.
  useEffect(() => {
    if (query === null) return;
    const onDown = (event: MouseEvent) => {
      if (!listRef.current?.contains(event.target as Node)) setQuery(null);
    };
    document.addEventListener('mousedown', onDown);
    return () => document.removeEventListener('mousedown', onDown);
  }, [query]);

  const candidates = query === null ? [] : mentionCandidates(online, query);

  const send = () => {
    if (!connected || !onSend(text)) return;
    setText('');
    setQuery(null);
  };

  const choose = (name: string) => {
    setText((t) => insertMention(t, name));
    setQuery(null);
    inputRef.current?.focus();
  };

  const hint = connected
    ? 'Press Enter to send'
    : status === 'connecting'
      ? 'Connecting...'
      : 'Disconnected - will retry';

  return (
    <div className="border-border relative border-t p-3">
      {candidates.length > 0 && (
        <div
          ref={listRef}
          className="border-border bg-card absolute right-3 bottom-full left-3 mb-1 max-h-48 overflow-y-auto rounded-lg border shadow-lg"
        >
          <p className="text-muted-foreground px-3 py-1.5 text-xs">
            Mention someone ({online.length} online)
          </p>
          <ul>
            {candidates.map((u) => (
              <li key={u.id}>
                <button
                  type="button"
                  onClick={() => choose(u.name)}
                  className="hover:bg-secondary flex w-full items-center gap-2 px-3 py-1.5 text-left text-sm"
                >
                  <span
                    aria-hidden
                    className="bg-secondary flex size-6 items-center justify-center rounded-full text-xs font-bold"
                  >
                    {(u.name[0] ?? '?').toUpperCase()}
                  </span>
                  <span className="flex-1">{u.name}</span>
                  {STATUS_DOT[u.status] && (
                    <span aria-hidden className={`size-2 rounded-full ${STATUS_DOT[u.status]}`} />
                  )}
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
      <div className="flex items-center gap-2">
        <div className="border-border bg-background focus-within:ring-primary flex flex-1 items-center rounded-lg border focus-within:ring-2">
          <input
            ref={inputRef}
            value={text}
            disabled={!connected}
            aria-label="Message"
            placeholder={connected ? `Message #${channel}...` : 'Connecting...'}
            onChange={(e) => {
              setText(e.target.value);
              setQuery(mentionQuery(e.target.value));
            }}
            onKeyDown={(e) => {
              if (e.key === 'Enter' && !e.shiftKey) {
                e.preventDefault();
                send();
              }
            }}
            className="placeholder:text-muted-foreground min-w-0 flex-1 bg-transparent px-3 py-2 text-sm outline-none disabled:cursor-not-allowed"
          />
          <button
            type="button"
            title="Mention someone"
            aria-label="Mention someone"
            disabled={!connected}
            onClick={() => setText((t) => `${t}@`)}
            className="text-muted-foreground hover:text-foreground p-1.5 disabled:opacity-50"
          >
            <AtSign className="size-4" aria-hidden />
          </button>
          <button
            type="button"
            title="Add channel tag"
            aria-label="Add channel tag"
            disabled={!connected}
            onClick={() => setText((t) => `${t}#`)}
            className="text-muted-foreground hover:text-foreground p-1.5 disabled:opacity-50"
          >
            <Hash className="size-4" aria-hidden />
          </button>
        </div>
        <button
          type="button"
          aria-label="Send"
          disabled={!connected || text.trim() === ''}
          onClick={send}
          className="bg-primary text-primary-foreground rounded-lg p-2 disabled:opacity-50"
        >
          <Send className="size-4" aria-hidden />
        </button>
      </div>
      <div className="text-muted-foreground mt-1.5 flex justify-between text-xs">
        <span>{hint}</span>
        <span className="flex items-center gap-2">
          <span className="flex items-center">
            <AtSign className="size-3" aria-hidden /> to mention
          </span>
          <span className="flex items-center">
            <Hash className="size-3" aria-hidden /> for channels
          </span>
        </span>
      </div>
    </div>
  );
}
