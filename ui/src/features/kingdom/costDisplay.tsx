import { useResourceStore } from '../../state/resourceStore';
import { formatCompact } from '../../shared/formatCompact';
import { resourceKind } from '../../shared/resourceKinds';
import { costKeys, holdsEnough, type CheckedCost, type CostKey } from './kingdomModel';

/** The resource's own colour when the player holds enough of it, red when not. */
function useCostColour(): (key: CostKey, cost: CheckedCost) => string {
  const resources = useResourceStore((s) => s.resources);
  return (key, cost) =>
    holdsEnough(key, cost, resources) ? resourceKind(key).text : 'text-destructive';
}

/** The four cells of an upgrade cost; iron is always shown, 0 when none is asked. */
export function CostCells({ cost }: { cost: CheckedCost }) {
  const colour = useCostColour();
  return (
    <div className="grid grid-cols-2 gap-2">
      {costKeys.map((key) => (
        <div
          key={key}
          data-testid={`cost-${key}`}
          className="bg-secondary/60 flex items-center justify-between rounded-md px-3 py-2 text-sm"
        >
          <span className="text-muted-foreground">{resourceKind(key).label}</span>
          <span className={`font-semibold ${colour(key, cost)}`}>
            {formatCompact(cost[key] ?? 0)}
          </span>
        </div>
      ))}
    </div>
  );
}

/** Cost chips in plain digits; iron only when asked for. */
export function CostChips({ cost }: { cost: CheckedCost }) {
  const colour = useCostColour();
  const shown = costKeys.filter((key) => key !== 'iron' || !!cost.iron);
  return (
    <div className="flex flex-wrap gap-1.5">
      {shown.map((key) => (
        <span
          key={key}
          data-testid={`chip-${key}`}
          className={`bg-secondary/70 rounded px-2 py-0.5 text-xs font-medium ${colour(key, cost)}`}
        >
          {String(cost[key])} {resourceKind(key).label}
        </span>
      ))}
    </div>
  );
}
