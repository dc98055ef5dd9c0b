import type { ReactNode } from 'react';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { QuickActions } from './QuickActions';
import { RecentActivity } from './RecentActivity';
import { ResourcesPanel } from './ResourcesPanel';
import { StatisticsPanel } from './StatisticsPanel';
import { WelcomeBanner } from './WelcomeBanner';

function FadeIn({ order, children }: { order: number; children: ReactNode }) {
  return (
    <div className="animate-fade-in-slow" style={{ animationDelay: `${order * 100}ms` }}>
      {children}
    </div>
  );
}

/** The game's home page at "/game". */
export function DashboardScreen() {
  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="min-w-0 flex-1 space-y-6">
        <FadeIn order={0}>
          <WelcomeBanner />
        </FadeIn>
        <FadeIn order={1}>
          <ResourcesPanel />
        </FadeIn>
        <FadeIn order={2}>
          <h2 className="mb-3 text-lg font-semibold">Quick Actions</h2>
          <QuickActions />
        </FadeIn>
        <FadeIn order={3}>
          <h2 className="mb-3 text-lg font-semibold">Statistics</h2>
          <StatisticsPanel />
        </FadeIn>
        <FadeIn order={4}>
          <RecentActivity />
        </FadeIn>
      </div>
      <GameSidePanel />
    </div>
  );
}
