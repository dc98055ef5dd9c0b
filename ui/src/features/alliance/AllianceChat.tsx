import { MessageSquare, Send } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import type { AllianceChatMessage } from '../../state/alliance';
import { CHAT_MAX, localTime } from './allianceModel';
import { NameBadge, Spinner, primaryButton } from './parts';

export interface AllianceChatProps {
  messages: AllianceChatMessage[];
  sending: boolean;
  /** Posts the text; resolves true when it was stored. */
  onSend(text: string): Promise<boolean>;
}

/** The alliance's own chat: the messages loaded with the alliance and the player's posts. */
export function AllianceChat({ messages, sending, onSend }: AllianceChatProps) {
  const [input, setInput] = useState('');
  const list = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const box = list.current;
    box?.scrollTo?.({ top: box.scrollHeight, behavior: 'smooth' });
  }, [messages]);

  const send = async () => {
    if (await onSend(input)) setInput('');
  };

  return (
    <div className="bg-card border-border rounded-xl border">
      <div
        ref={list}
        role="log"
        aria-label="Alliance chat messages"
        tabIndex={0}
        className="h-[400px] space-y-3 overflow-y-auto p-4"
      >
        {messages.length === 0 ? (
          <div className="text-muted-foreground flex h-full flex-col items-center justify-center gap-2 text-sm">
            <MessageSquare aria-hidden className="size-10" />
            <p>No messages yet. Start the conversation!</p>
          </div>
        ) : (
          messages.map((m) => (
            <div key={m.id} className="flex items-start gap-3" data-testid="chat-message">
              <NameBadge name={m.username} />
              <div className="min-w-0">
                <p className="text-sm">
                  <span className="font-semibold">{m.username}</span>{' '}
                  <span className="text-muted-foreground text-xs">{localTime(m.created_at)}</span>
                </p>
                <p className="text-sm break-words whitespace-pre-wrap">{m.message}</p>
              </div>
            </div>
          ))
        )}
      </div>
      <form
        className="border-border flex gap-2 border-t p-3"
        onSubmit={(event) => {
          event.preventDefault();
          void send();
        }}
      >
        <input
          value={input}
          onChange={(event) => setInput(event.target.value)}
          placeholder="Type a message..."
          aria-label="Alliance message"
          maxLength={CHAT_MAX}
          className="bg-secondary border-border focus:ring-ring min-w-0 flex-1 rounded-lg border px-3 py-2 text-sm focus:ring-2 focus:outline-none"
        />
        <button
          type="submit"
          aria-label="Send message"
          disabled={!input.trim() || sending}
          className={primaryButton}
        >
          {sending ? <Spinner /> : <Send aria-hidden className="size-4" />}
        </button>
      </form>
    </div>
  );
}
