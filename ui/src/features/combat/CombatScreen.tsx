import { useState } from 'react';
import { useLocation } from 'react-router';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { ActiveCombatTab } from './ActiveCombatTab';
import { ArmyTab } from './ArmyTab';
import { CombatBanner } from './CombatBanner';
import { DeployTab } from './DeployTab';
import { useCombatArena } from './useCombatArena';
import { WorldBossTab } from './WorldBossTab';
import { TabBar } from '../../shared/TabBar';

const TABS = [
  { id: 'army', label: 'Army' },
  { id: 'deploy', label: 'Deploy' },
  { id: 'active', label: 'Active Combat' },
  { id: 'boss', label: 'World Boss' },
] as const;
type TabId = (typeof TABS)[number]['id'];

/** The tab another page asked for (the side panel's events send `{combatTab}`). */
function askedTab(state: unknown): TabId | null {
  const wanted = (state as { combatTab?: unknown } | null)?.combatTab;
  return TABS.find((t) => t.id === wanted)?.id ?? null;
}

/** The page at "/combat": training, deployment, battles and the world bosses. */
export function CombatScreen() {
  const arena = useCombatArena();
  const location = useLocation();
  const [tab, setTab] = useState<TabId>(() => askedTab(location.state) ?? 'army');
  // Asked again while the page is open (the side panel beside it): switch once
  // per navigation.
  const [seenKey, setSeenKey] = useState(location.key);
  if (seenKey !== location.key) {
    setSeenKey(location.key);
    const wanted = askedTab(location.state);
    if (wanted) setTab(wanted);
  }

  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="min-w-0 flex-1 space-y-4">
        <CombatBanner
          loading={arena.loadingUnits || arena.loadingInstances}
          onRefresh={arena.refresh}
          error={arena.error}
          success={arena.success}
        />
        <TabBar label="Combat" idPrefix="combat" tabs={TABS} active={tab} onSelect={setTab} />
        <div role="tabpanel" id="combat-tab-panel" aria-labelledby={`combat-tab-${tab}`}>
          {tab === 'army' && <ArmyTab arena={arena} />}
          {tab === 'deploy' && <DeployTab arena={arena} />}
          {tab === 'active' && <ActiveCombatTab arena={arena} onDeploy={() => setTab('deploy')} />}
          {tab === 'boss' && <WorldBossTab arena={arena} />}
        </div>
      </div>
      <GameSidePanel />
    </div>
  );
}
