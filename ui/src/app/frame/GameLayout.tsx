import type { ReactNode } from 'react';
import { HelpGuide } from '../../features/help/HelpGuide';
import { useResourcePoll } from './ResourceBar';
import { TopBar } from './TopBar';

/** The frame of every game page: top bar, the page, the chat panel and the help guide. */
export function GameLayout({ children }: { children: ReactNode }) {
  useResourcePoll();
  return (
    <div className="bg-background min-h-full">
      <TopBar />
      <main className="pt-16">{children}</main>
      {/* The chat panel floats in the bottom-right corner here. */}
      <div data-slot="chat-panel" />
      <HelpGuide />
    </div>
  );
}
