import { Beef, Coins, Gem, Mountain, TreePine, type LucideIcon } from 'lucide-react';
import { Fragment, useEffect } from 'react';
import { useGameSettings } from '../../state/gameSettings';
import { useResourceStore } from '../../state/resourceStore';
import { formatCompact } from '../../shared/formatCompact';
import { RESOURCE_REFRESH_MS, refreshResources } from './resourceRefresh';
import { resourceKind, type ResourceKey } from '../../shared/resourceKinds';

const shown: { key: ResourceKey; icon: LucideIcon }[] = [
  { key: 'gold', icon: Coins },
  { key: 'wood', icon: TreePine },
  { key: 'stone', icon: Mountain },
  { key: 'food', icon: Beef },
  { key: 'gems', icon: Gem },
];

/**
 * Reloads the resources now and every 30 s while the frame is shown; switching
 * auto-collect on starts over at once, so the first collection needs no wait.
 * Unlike the pages' own pollers this one keeps going while the window is
 * hidden: one call per 30 s is what tells a player in another window that a
 * building finished, and what keeps auto-collect collecting.
 */
export function useResourcePoll(): void {
  const autoCollect = useGameSettings((s) => s.settings.autoCollect);
  useEffect(() => {
    void refreshResources();
    const timer = setInterval(() => void refreshResources(), RESOURCE_REFRESH_MS);
    return () => clearInterval(timer);
  }, [autoCollect]);
}

/** The live resource strip of the top bar (wide windows only). */
export function ResourceBar() {
  const resources = useResourceStore((s) => s.resources);
  const goldPerHour = useResourceStore((s) => s.production.gold);
  return (
    <div
      data-testid="resource-bar"
      className="border-border bg-card/70 hidden shrink-0 items-center rounded-lg border px-2.5 py-1.5 text-sm tabular-nums xl:flex"
    >
      {shown.map(({ key, icon: Icon }, index) => {
        const kind = resourceKind(key);
        return (
          <Fragment key={key}>
            {index > 0 && <span aria-hidden className="bg-border mx-2 h-4 w-px" />}
            <span title={kind.label} className="flex items-center gap-1.5 whitespace-nowrap">
              <Icon className={`size-4 ${kind.text}`} aria-hidden />
              {/* Room for the widest usual figure ("888.8K"), so that a growing number moves nothing. */}
              <span className={`min-w-[6ch] font-semibold ${key === 'gems' ? kind.text : ''}`}>
                {formatCompact(resources[key])}
              </span>
              {key === 'gold' && (
                <span className="text-success min-w-[10ch] text-xs">
                  (+{formatCompact(goldPerHour)}/h)
                </span>
              )}
            </span>
          </Fragment>
        );
      })}
    </div>
  );
}
