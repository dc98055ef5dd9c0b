import { MapPin, Building2, Zap } from 'lucide-react';
import type { Kingdom } from '../../state/kingdomStore';
import { formatCompact } from '../../shared/formatCompact';

/** The kingdom's name, level, place on the map, slot usage and total power. */
export function KingdomBanner({ kingdom }: { kingdom: Kingdom }) {
  return (
    <section className="border-border bg-card relative overflow-hidden rounded-xl border">
      <img
        src="./images/building-castle.jpg"
        alt=""
        aria-hidden
        className="absolute inset-0 size-full object-cover opacity-25"
      />
      <div className="from-card via-card/60 absolute inset-0 bg-gradient-to-r to-transparent" />
      <div className="relative flex flex-wrap items-center justify-between gap-6 p-6">
        <div className="min-w-0">
          <div className="flex items-center gap-3">
            <h1 className="truncate text-3xl font-bold">{kingdom.name}</h1>
            <span className="bg-primary text-primary-foreground rounded-full px-2.5 py-0.5 text-sm font-semibold">
              Lvl {kingdom.level}
            </span>
          </div>
          <div className="text-muted-foreground mt-3 flex flex-wrap gap-x-6 gap-y-1 text-sm">
            <span className="flex items-center gap-1.5">
              <MapPin className="size-4" aria-hidden />
              Position: ({kingdom.position?.x}, {kingdom.position?.y})
            </span>
            <span className="flex items-center gap-1.5">
              <Building2 className="size-4" aria-hidden />
              {kingdom.buildings.length}/{kingdom.maxBuildings} Buildings
            </span>
          </div>
        </div>
        <div className="border-primary/40 bg-background/60 rounded-lg border px-5 py-3 text-center">
          <div className="text-muted-foreground flex items-center justify-center gap-1 text-xs tracking-wide uppercase">
            <Zap className="text-primary size-3.5" aria-hidden />
            Total Power
          </div>
          <div data-testid="kingdom-power" className="text-primary mt-1 text-2xl font-bold">
            {formatCompact(kingdom.power)}
          </div>
        </div>
      </div>
    </section>
  );
}
