import { Heart, MapPin } from 'lucide-react';
import { MAP_SIZE } from './constants';
import type { MapPlayer } from './types';

const healthColour = (share: number): string =>
  share > 0.5 ? 'bg-green-500' : share > 0.25 ? 'bg-yellow-500' : 'bg-red-500';

/** Title with the live enemy count, and the player's health and level. */
export function MapHeader({ player, liveEnemies }: { player: MapPlayer; liveEnemies: number }) {
  const share = player.maxHp > 0 ? Math.min(1, Math.max(0, player.hp / player.maxHp)) : 0;
  return (
    <div className="flex flex-wrap items-center justify-between gap-3">
      <div className="flex items-center gap-2">
        <MapPin aria-hidden className="text-primary size-5" />
        <h1 className="text-xl font-bold">World Map</h1>
        <span className="text-muted-foreground text-sm">
          ({MAP_SIZE}x{MAP_SIZE}) • {liveEnemies} enemies
        </span>
      </div>
      <div
        data-testid="player-box"
        className="bg-secondary/60 flex items-center gap-2 rounded-lg px-3 py-1.5"
      >
        <Heart aria-hidden className="size-4 text-red-500" />
        <div className="bg-background h-2 w-28 overflow-hidden rounded-full">
          <div
            className={`h-full ${healthColour(share)}`}
            style={{ width: `${share * 100}%` }}
            role="progressbar"
            aria-label="Health"
            aria-valuenow={player.hp}
            aria-valuemax={player.maxHp}
          />
        </div>
        <span className="text-sm font-medium tabular-nums">
          {player.hp}/{player.maxHp}
        </span>
        <span className="text-primary text-sm font-semibold">Lvl {player.level}</span>
      </div>
    </div>
  );
}
