import {
  Loader2,
  MessageCircle,
  Minimize2,
  Maximize2,
  Users,
  Volume2,
  VolumeX,
  Wifi,
  WifiOff,
  X,
} from 'lucide-react';
import type { ChatStatus } from './chatConnection';
import { ChatChannels, channelById } from './chatChannels';
import { ChatInput } from './ChatInput';
import { MessageList } from './MessageList';
import { useChatPanel, type ChatPanelDeps } from './useChatPanel';

const STATUS_ICON: Record<ChatStatus, { icon: typeof Wifi; className: string; label: string }> = {
  connecting: { icon: Loader2, className: 'animate-spin text-yellow-400', label: 'Connecting...' },
  connected: { icon: Wifi, className: 'text-green-400', label: 'Connected' },
  disconnected: { icon: WifiOff, className: 'text-muted-foreground', label: 'Disconnected' },
  error: { icon: WifiOff, className: 'text-red-400', label: 'Connection Error' },
};

function StatusIcon({ status }: { status: ChatStatus }) {
  const { icon: Icon, className, label } = STATUS_ICON[status];
  return (
    <span title={label} role="img" aria-label={label} className="flex items-center">
      <Icon className={`size-4 ${className}`} aria-hidden />
    </span>
  );
}

const HEADER_BUTTON =
  'text-muted-foreground hover:bg-secondary hover:text-foreground rounded-md p-1.5 transition-colors';

/** The live chat, floating in the bottom-right corner of every game page. */
export function ChatPanel(deps: ChatPanelDeps) {
  const chat = useChatPanel(deps);
  const totalUnread = Object.values(chat.unread).reduce((a, b) => a + b, 0);

  if (!chat.open) {
    return (
      <aside aria-label="Chat" className="fixed right-4 bottom-4 z-40">
        <button
          type="button"
          onClick={chat.show}
          className="bg-primary text-primary-foreground relative flex items-center gap-2 rounded-full px-4 py-3 font-semibold shadow-lg"
        >
          <MessageCircle className="size-5" aria-hidden />
          Chat
          {totalUnread > 0 && (
            <span className="absolute -top-1 -right-1 min-w-5 rounded-full bg-red-600 px-1.5 text-center text-xs leading-5 text-white">
              {totalUnread}
            </span>
          )}
        </button>
      </aside>
    );
  }

  const active = channelById(chat.activeChannel);
  const channelHasMessages = chat.messages.some((m) => m.channel === chat.activeChannel);
  return (
    <aside
      aria-label="Chat"
      // The frame keeps the page clear of the open panel (index.css).
      data-chat-panel=""
      // Esc closes the panel, as it closes any open dialog or menu.
      onKeyDown={(event) => {
        if (event.key === 'Escape' && !event.defaultPrevented) chat.close();
      }}
      className={`border-border bg-card fixed right-4 bottom-4 z-40 flex w-[min(24rem,calc(100vw-2rem))] flex-col overflow-hidden rounded-xl border shadow-2xl ${
        chat.minimized ? '' : 'h-[min(32rem,calc(100vh-6rem))]'
      }`}
    >
      <header className="border-border flex items-center gap-2 border-b px-3 py-2">
        <MessageCircle className="text-primary size-5" aria-hidden />
        <h2 className="font-semibold">Chat</h2>
        {!chat.minimized && (
          <>
            <span
              className={`rounded-full px-2 py-0.5 text-xs font-medium ${active.tint} ${active.colour}`}
            >
              {active.label}
            </span>
            <StatusIcon status={chat.status} />
          </>
        )}
        <span className="flex-1" />
        {!chat.minimized && (
          <button
            type="button"
            title={chat.muted ? 'Unmute' : 'Mute'}
            aria-label={chat.muted ? 'Unmute' : 'Mute'}
            aria-pressed={chat.muted}
            onClick={() => chat.setMuted(!chat.muted)}
            className={HEADER_BUTTON}
          >
            {chat.muted ? (
              <VolumeX className="size-4" aria-hidden />
            ) : (
              <Volume2 className="size-4" aria-hidden />
            )}
          </button>
        )}
        <button
          type="button"
          title={chat.minimized ? 'Expand' : 'Minimize'}
          aria-label={chat.minimized ? 'Expand' : 'Minimize'}
          onClick={chat.minimized ? chat.show : chat.minimize}
          className={HEADER_BUTTON}
        >
          {chat.minimized ? (
            <Maximize2 className="size-4" aria-hidden />
          ) : (
            <Minimize2 className="size-4" aria-hidden />
          )}
        </button>
        <button
          type="button"
          title="Close"
          aria-label="Close chat"
          onClick={chat.close}
          className={HEADER_BUTTON}
        >
          <X className="size-4" aria-hidden />
        </button>
      </header>
      {!chat.minimized && (
        <>
          <div role="tablist" aria-label="Channels" className="border-border flex border-b">
            {ChatChannels.map((channel) => {
              const selected = channel.id === chat.activeChannel;
              const count = chat.unread[channel.id];
              const Icon = channel.icon;
              return (
                <button
                  key={channel.id}
                  type="button"
                  role="tab"
                  aria-selected={selected}
                  aria-label={count > 0 ? `${channel.label}, ${count} unread` : channel.label}
                  onClick={() => chat.selectChannel(channel.id)}
                  className={`relative flex flex-1 items-center justify-center gap-1.5 px-2 py-2 text-xs font-medium transition-colors ${
                    selected
                      ? 'bg-secondary text-foreground border-primary border-b-2'
                      : 'text-muted-foreground hover:bg-secondary/60 hover:text-foreground'
                  }`}
                >
                  <Icon className={`size-4 ${channel.colour}`} aria-hidden />
                  <span className="hidden min-[360px]:inline">{channel.label}</span>
                  {count > 0 && (
                    <span className="min-w-4 rounded-full bg-red-600 px-1 text-[10px] leading-4 text-white">
                      {count}
                    </span>
                  )}
                </button>
              );
            })}
          </div>
          <MessageList
            messages={chat.messages}
            activeChannel={chat.activeChannel}
            status={chat.status}
            channelHasMessages={channelHasMessages}
            ownId={chat.user?.id}
          />
          {chat.online.length > 0 && (
            <p className="text-muted-foreground border-border flex items-center gap-1.5 border-t px-3 py-1 text-xs">
              <Users className="size-3.5" aria-hidden />
              {chat.online.length} online
            </p>
          )}
          <ChatInput
            channel={chat.activeChannel}
            status={chat.status}
            online={chat.online}
            focusWanted={chat.focusWanted}
            onSend={chat.send}
          />
        </>
      )}
    </aside>
  );
}
