import { CheckCircle2, Clock, Loader2 } from 'lucide-react';
import type { CSSProperties, KeyboardEvent } from 'react';
import { ProgressBar } from '../../shared/ProgressBar';
import type { KingdomBuilding } from './kingdomModel';

export interface BuildingCardProps {
  building: KingdomBuilding;
  onOpen(building: KingdomBuilding): void;
  style?: CSSProperties;
}

/** One building of the grid; activating it anywhere opens its details. */
export function BuildingCard({ building, onOpen, style }: BuildingCardProps) {
  const { name, level, maxLevel, image, effects } = building;
  const upgrading = building.isUpgrading === true;
  const progress = building.upgradeProgress ?? 0;
  const belowCap = level < maxLevel;

  const open = () => onOpen(building);
  const onKeyDown = (e: KeyboardEvent) => {
    if (e.key === 'Enter' || e.key === ' ') {
      e.preventDefault();
      open();
    }
  };

  return (
    <div
      role="button"
      tabIndex={0}
      aria-label={name}
      data-testid="building-card"
      onClick={open}
      onKeyDown={onKeyDown}
      style={style}
      className={`kingdom-fade-in bg-card hover:bg-card/80 relative flex cursor-pointer flex-col overflow-hidden rounded-xl border transition-colors ${
        upgrading ? 'border-yellow-500' : 'border-border hover:border-primary/50'
      }`}
    >
      <span
        className={`absolute top-2 right-2 z-10 rounded-full px-2.5 py-0.5 text-xs font-semibold ${
          upgrading
            ? 'bg-yellow-500 text-black'
            : belowCap
              ? 'bg-accent text-accent-foreground'
              : 'bg-muted text-muted-foreground'
        }`}
      >
        {upgrading ? 'Upgrading' : `Lvl ${level}`}
      </span>

      <div className="relative h-40 w-full overflow-hidden">
        <img src={image} alt="" className="size-full object-cover" />
        {upgrading && (
          <div className="absolute inset-0 flex flex-col items-center justify-center gap-1 bg-black/60">
            <Loader2 className="size-8 animate-spin text-yellow-400" aria-hidden />
            <span className="text-lg font-bold text-yellow-300">{progress}%</span>
          </div>
        )}
      </div>

      <div className="flex flex-1 flex-col gap-3 p-4">
        <h3 className="font-semibold">{name}</h3>
        <ul className="flex-1 space-y-1 text-sm">
          {effects.map((effect, i) => (
            <li key={i} className="text-muted-foreground flex items-center gap-1.5">
              <CheckCircle2 className="text-success size-3.5 shrink-0" aria-hidden />
              {effect.value}
            </li>
          ))}
        </ul>

        {upgrading ? (
          <div className="space-y-1.5">
            <div className="flex items-center justify-between text-xs text-yellow-400">
              <span className="flex items-center gap-1">
                <Clock className="size-3.5" aria-hidden />
                Upgrading...
              </span>
              <span>{progress}%</span>
            </div>
            <ProgressBar value={progress} max={100} size="sm" variant="warning" showValue={false} />
          </div>
        ) : belowCap ? (
          <button
            type="button"
            tabIndex={-1}
            className="bg-accent text-accent-foreground hover:bg-accent/90 w-full rounded-md py-1.5 text-sm font-semibold"
          >
            Upgrade
          </button>
        ) : (
          <button
            type="button"
            tabIndex={-1}
            disabled
            className="border-border text-muted-foreground pointer-events-none w-full rounded-md border py-1.5 text-sm font-semibold"
          >
            Max Level
          </button>
        )}
      </div>
    </div>
  );
}
