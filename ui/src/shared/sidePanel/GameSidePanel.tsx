import { Calendar, Map, Swords, Users } from 'lucide-react';
import { AllianceCard } from './AllianceCard';
import { CollapsibleSection } from './CollapsibleSection';
import { EventsList } from './EventsList';
import { MilitarySummary } from './MilitarySummary';
import { MiniMap } from './MiniMap';

/**
 * The side column of the game pages: mini map, military, alliance, events.
 * 320 px wide, shown from 1024 px; on narrower windows it is hidden but its
 * sections still load. It stays in view below the top bar while the page scrolls.
 */
export function GameSidePanel() {
  return (
    <aside
      aria-label="Side panel"
      className="sticky top-20 hidden max-h-[calc(100vh-6rem)] w-80 shrink-0 space-y-4 self-start overflow-y-auto lg:block"
    >
      <CollapsibleSection title="Mini Map" icon={Map}>
        <MiniMap />
      </CollapsibleSection>
      <CollapsibleSection title="Military" icon={Swords}>
        <MilitarySummary />
      </CollapsibleSection>
      <CollapsibleSection title="Alliance" icon={Users}>
        <AllianceCard />
      </CollapsibleSection>
      <CollapsibleSection title="Events" icon={Calendar}>
        <EventsList />
      </CollapsibleSection>
    </aside>
  );
}
