import { CheckCircle2, Clock, Loader2 } from 'lucide-react';
import type { CSSProperties } from 'react';
import { ProgressBar } from '../../shared/ProgressBar';
import type { KingdomBuilding } from './kingdomModel';
import { useLiveProgress } from './liveProgress';

export interface BuildingCardProps {
  building: KingdomBuilding;
  onOpen(building: KingdomBuilding): void;
  style?: CSSProperties;
}

const ACTION = 'block w-full rounded-md py-1.5 text-center text-sm font-semibold';

/**
 * One building of the grid; activating it anywhere opens its details. The one
 * control is the name, whose button stretches over the whole card, so the card
 * holds no control inside another; the "Upgrade" strip at its foot only shows
 * what the details offer.
 */
export function BuildingCard({ building, onOpen, style }: BuildingCardProps) {
  const { name, level, maxLevel, image, effects } = building;
  const upgrading = building.isUpgrading === true;
  const progress = useLiveProgress(building);
  const belowCap = level < maxLevel;

  return (
    <article
      data-testid="building-card"
      style={style}
      className={`animate-fade-in-slow bg-card hover:bg-secondary/60 focus-within:ring-ring relative flex flex-col overflow-hidden rounded-xl border transition-colors focus-within:ring-2 ${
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

      {/* The pictures are drawn at 3:2; the frame keeps that shape, so nothing is cut off. */}
      <div className="bg-secondary relative aspect-[3/2] w-full overflow-hidden">
        <img src={image} alt="" className="size-full object-cover object-center" />
        {upgrading && (
          <div className="absolute inset-0 flex flex-col items-center justify-center gap-1 bg-black/65">
            <Loader2 className="size-8 animate-spin text-yellow-400" aria-hidden />
            <span className="text-lg font-bold text-yellow-300 tabular-nums">{progress}%</span>
          </div>
        )}
      </div>

      <div className="flex flex-1 flex-col gap-3 p-4">
        <h3 className="font-semibold">
          <button
            type="button"
            onClick={() => onOpen(building)}
            className="text-left outline-none after:absolute after:inset-0 after:content-['']"
          >
            {name}
          </button>
        </h3>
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
            <div className="flex items-center justify-between text-xs text-yellow-300">
              <span className="flex items-center gap-1">
                <Clock className="size-3.5" aria-hidden />
                Upgrading...
              </span>
              <span className="tabular-nums">{progress}%</span>
            </div>
            <ProgressBar value={progress} max={100} size="sm" variant="warning" showValue={false} />
          </div>
        ) : belowCap ? (
          <span className={`${ACTION} bg-accent text-accent-foreground`}>Upgrade</span>
        ) : (
          <span className={`${ACTION} border-border text-muted-foreground border`}>Max Level</span>
        )}
      </div>
    </article>
  );
}
