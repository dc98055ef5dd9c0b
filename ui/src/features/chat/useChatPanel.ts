// The chat panel's state: its messages and history, the connection, the online list,
// the unread counts and mention notices, and the panel's own views.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { fetchChatEndpoint } from '../../host/chatEndpoint';
import { tellPlayer } from '../../shared/desktopNotice';
import { info } from '../../shared/toaster';
import { useAuthStore } from '../../state/authStore';
import { useUiStore } from '../../state/uiStore';
import { channelById, noUnread, type ChannelId, type UnreadCounts } from './chatChannels';
import { ChatConnection, type ChatStatus } from './chatConnection';
import { consoleLog, type ChatLog } from './chatLog';
import {
  appendLocal,
  frameMessage,
  loadHistory,
  localMessage,
  mentionsUser,
  mergeReceived,
  ownId,
  saveHistory,
  type ChatMessage,
} from './chatMessages';
import { applyPresence, type OnlineUser } from './mentions';

export interface ChatPanelDeps {
  log?: ChatLog;
  createSocket?: (url: string) => WebSocket;
}

export function useChatPanel({ log = consoleLog, createSocket }: ChatPanelDeps = {}) {
  const token = useAuthStore((s) => s.token);
  const user = useAuthStore((s) => s.user);

  const [messages, setMessages] = useState<ChatMessage[]>(() =>
    loadHistory(window.localStorage, log),
  );
  const [status, setStatus] = useState<ChatStatus>('disconnected');
  const [online, setOnline] = useState<OnlineUser[]>([]);
  const [unread, setUnread] = useState<UnreadCounts>(noUnread);
  const [open, setOpen] = useState(true);
  const [minimized, setMinimized] = useState(false);
  const [activeChannel, setActiveChannel] = useState<ChannelId>('global');
  const [muted, setMuted] = useState(false);

  // Socket callbacks act on the panel as it is now, never as it was when they were made.
  const now = useRef({ messages, open, minimized, activeChannel, muted, user, token });
  useLayoutEffect(() => {
    now.current = { ...now.current, open, minimized, activeChannel, muted, user, token };
  });
  const endpoint = useRef<string | null>(null);
  const connection = useRef<ChatConnection | null>(null);
  const endpointKnown = useRef(false);

  const replaceMessages = useCallback((next: ChatMessage[]) => {
    now.current.messages = next;
    setMessages(next);
  }, []);

  const received = useCallback(
    (frame: Record<string, unknown>) => {
      if (frame.type !== 'chat') {
        setOnline((users) => applyPresence(users, frame));
        return;
      }
      const panel = now.current;
      const mine = ownId(panel.user);
      const message = frameMessage(frame);
      if (message.senderId !== mine && mentionsUser(message.content, panel.user?.username)) {
        message.isMention = true;
      }
      const result = mergeReceived(panel.messages, message, frame.clientTimestamp);
      if (result.kind === 'duplicate') return;
      replaceMessages(result.messages);
      if (result.kind !== 'added' || message.senderId === mine || panel.muted) return;
      const channel = channelById(message.channel);
      // With the window in the background the desktop tells the player (when allowed).
      if (message.isMention) {
        void tellPlayer({
          title: `${message.sender} mentioned you`,
          body: `in ${channel.label}: ${message.content}`,
        });
      }
      const seen = panel.open && !panel.minimized && panel.activeChannel === message.channel;
      if (seen) return;
      if (channel.id === message.channel) {
        setUnread((u) => ({ ...u, [channel.id]: u[channel.id] + 1 }));
      }
      if (message.isMention) {
        info(`${message.sender} mentioned you`, {
          description: `in ${channel.label}: ${message.content}`,
        });
      }
    },
    [replaceMessages],
  );

  // One connection for the panel's whole life.
  useEffect(() => {
    const conn = new ChatConnection({
      url: () => endpoint.current,
      token: () => now.current.token,
      events: { status: setStatus, frame: received },
      log,
      createSocket,
    });
    connection.current = conn;
    let live = true;
    fetchChatEndpoint()
      .then(
        (url) => {
          endpoint.current = url;
        },
        (reason: unknown) => {
          log.error('The host named no chat endpoint:', reason);
        },
      )
      .finally(() => {
        if (!live) return;
        endpointKnown.current = true;
        conn.connect();
      });
    return () => {
      live = false;
      endpointKnown.current = false;
      conn.dispose();
      connection.current = null;
    };
  }, [log, createSocket, received]);

  // A new token ends the old connection and starts a fresh one.
  const firstToken = useRef(true);
  useEffect(() => {
    if (firstToken.current) {
      firstToken.current = false;
      return;
    }
    if (!endpointKnown.current) return;
    connection.current?.end();
    connection.current?.connect();
  }, [token]);

  useEffect(() => {
    saveHistory(messages, window.localStorage, log);
  }, [messages, log]);

  const clearUnread = useCallback((channel: ChannelId) => {
    setUnread((u) => (u[channel] === 0 ? u : { ...u, [channel]: 0 }));
  }, []);

  // Whatever comes into view has been seen.
  const show = useCallback(() => {
    setOpen(true);
    setMinimized(false);
    clearUnread(now.current.activeChannel);
  }, [clearUnread]);
  const selectChannel = useCallback(
    (channel: ChannelId) => {
      setActiveChannel(channel);
      clearUnread(channel);
    },
    [clearUnread],
  );

  // Each new request (the Enter shortcut) opens the panel and focuses its input.
  const [focusWanted, setFocusWanted] = useState(0);
  useEffect(
    () =>
      useUiStore.subscribe((state, before) => {
        if (state.chatFocusRequests === before.chatFocusRequests) return;
        show();
        setFocusWanted((n) => n + 1);
      }),
    [show],
  );

  const send = useCallback(
    (content: string): boolean => {
      const author = now.current.user;
      if (content.trim() === '' || !author) return false;
      const message = localMessage(content, now.current.activeChannel, author);
      replaceMessages(appendLocal(now.current.messages, message));
      connection.current?.send(message);
      return true;
    },
    [replaceMessages],
  );

  return {
    user,
    messages,
    status,
    online,
    unread,
    open,
    minimized,
    activeChannel,
    muted,
    focusWanted,
    show,
    close: () => setOpen(false),
    minimize: () => setMinimized(true),
    setMuted,
    selectChannel,
    send,
  };
}
