import type { ReactNode } from 'react';
import { useUiStore } from '../../state/uiStore';
import { useResourcePoll } from './ResourceBar';
import { TopBar } from './TopBar';
import { useDesktopNotices } from './useDesktopNotices';
import { useShortcuts } from './useShortcuts';

/** The frame of every game page: top bar (with the help guide), the page and the chat panel. */
export function GameLayout({ children }: { children: ReactNode }) {
  const chatFocusRequests = useUiStore((s) => s.chatFocusRequests);
  useResourcePoll();
  useShortcuts();
  useDesktopNotices();
  return (
    <div className="bg-background min-h-full">
      <TopBar />
      <main className="pt-16">{children}</main>
      {/* The chat panel floats in the bottom-right corner here; until it does,
          the slot shows how often the Enter shortcut asked for it. */}
      <div data-slot="chat-panel" data-focus-requests={chatFocusRequests} />
    </div>
  );
}
