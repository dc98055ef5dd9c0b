import { useState } from 'react';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { ActiveCombatTab } from './ActiveCombatTab';
import { ArmyTab } from './ArmyTab';
import { CombatBanner } from './CombatBanner';
import { DeployTab } from './DeployTab';
import { useCombatArena } from './useCombatArena';
import { WorldBossTab } from './WorldBossTab';

const TABS = [
  { id: 'army', label: 'Army' },
  { id: 'deploy', label: 'Deploy' },
  { id: 'active', label: 'Active Combat' },
  { id: 'boss', label: 'World Boss' },
] as const;
type TabId = (typeof TABS)[number]['id'];

/** The page at "/combat": training, deployment, battles and the world bosses. */
export function CombatScreen() {
  const arena = useCombatArena();
  const [tab, setTab] = useState<TabId>('army');

  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="min-w-0 flex-1 space-y-4">
        <CombatBanner
          loading={arena.loadingUnits || arena.loadingInstances}
          onRefresh={arena.refresh}
          error={arena.error}
          success={arena.success}
        />
        <div
          role="tablist"
          aria-label="Combat"
          className="bg-secondary/50 flex gap-1 rounded-lg p-1"
        >
          {TABS.map((t) => (
            <button
              key={t.id}
              type="button"
              role="tab"
              id={`combat-tab-${t.id}`}
              aria-selected={tab === t.id}
              aria-controls="combat-tab-panel"
              onClick={() => setTab(t.id)}
              className={`flex-1 rounded-md px-3 py-2 text-sm font-medium ${
                tab === t.id
                  ? 'bg-card text-foreground shadow'
                  : 'text-muted-foreground hover:text-foreground'
              }`}
            >
              {t.label}
            </button>
          ))}
        </div>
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
