import type { ReactNode } from 'react';
import { ChatPanel } from '../../features/chat/ChatPanel';
import { ConnectionNotice } from './ConnectionNotice';
import { useResourcePoll } from './ResourceBar';
import { TopBar } from './TopBar';
import { useDesktopNotices } from './useDesktopNotices';
import { useShortcuts } from './useShortcuts';

/** The frame of every game page: top bar (with the help guide), the page and the chat panel. */
export function GameLayout({ children }: { children: ReactNode }) {
  useResourcePoll();
  useShortcuts();
  useDesktopNotices();
  return (
    <div data-game-frame="" className="bg-background min-h-full">
      <TopBar />
      <main className="pt-16">
        {/* In the flow under the bar, so it pushes the page down rather than covering it. */}
        <ConnectionNotice />
        {children}
      </main>
      {/* One panel for the whole frame: its connection and messages outlive page changes. */}
      <ChatPanel />
    </div>
  );
}
