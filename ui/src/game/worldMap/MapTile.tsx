import { Navigation } from 'lucide-react';
import { memo } from 'react';
import { TERRAIN_COLORS, terrainAt } from '../terrain';
import { behaviorFrame, mobGlyph, TERRAIN_GLYPHS } from './glyphs';
import type { MapMob } from './types';

export interface MapTileProps {
  x: number;
  y: number;
  explored: boolean;
  isPlayer: boolean;
  /** The hero picture on the player's tile; null for the blue disc. */
  hero: string | null;
  mob: MapMob | undefined;
  mobSelected: boolean;
  tileSelected: boolean;
  neighbour: boolean;
}

/**
 * One world tile, placed by its world coordinates in units of the CSS
 * variables --pitch and --tile, so that panning and zooming leave it alone.
 * Clicks are handled by the grid through the data attributes.
 */
export const MapTile = memo(function MapTile({
  x,
  y,
  explored,
  isPlayer,
  hero,
  mob,
  mobSelected,
  tileSelected,
  neighbour,
}: MapTileProps) {
  const kind = terrainAt(x, y);
  const glyph = TERRAIN_GLYPHS[kind];
  const ring = isPlayer
    ? 'z-[2] shadow-[0_0_0_2px_#3b82f6]'
    : tileSelected
      ? 'z-[1] shadow-[0_0_0_2px_hsl(var(--accent))]'
      : '';
  return (
    <div
      data-tile=""
      data-x={x}
      data-y={y}
      data-kind={kind}
      className={`group absolute border border-black/30 hover:border-white/60 ${ring}`}
      style={{
        left: `calc(var(--pitch) * ${x})`,
        top: `calc(var(--pitch) * ${y})`,
        width: 'var(--tile)',
        height: 'var(--tile)',
        background: TERRAIN_COLORS[kind],
      }}
    >
      {glyph && (
        <glyph.Icon
          aria-hidden
          className={`pointer-events-none absolute inset-[15%] size-[70%] ${glyph.color}`}
        />
      )}
      {!explored && !isPlayer && (
        <div data-fog="" className="pointer-events-none absolute inset-0 bg-black/60" />
      )}
      {neighbour && (
        <div className="pointer-events-none absolute inset-0 bg-white/10 group-hover:bg-white/25" />
      )}
      {isPlayer && <PlayerToken hero={hero} />}
      {mob && !isPlayer && <MobToken mob={mob} selected={mobSelected} />}
    </div>
  );
});

function PlayerToken({ hero }: { hero: string | null }) {
  if (hero) {
    return (
      <img
        data-player=""
        src={hero}
        alt="You"
        draggable={false}
        className="pointer-events-none absolute inset-[5%] size-[90%] rounded-full shadow-[0_0_8px_3px_rgba(59,130,246,0.8)]"
      />
    );
  }
  return (
    <div
      data-player=""
      aria-label="You"
      className="pointer-events-none absolute inset-[12%] flex items-center justify-center rounded-full border-2 border-white bg-blue-500"
    >
      <Navigation aria-hidden className="size-[60%] text-white" />
    </div>
  );
}

function MobToken({ mob, selected }: { mob: MapMob; selected: boolean }) {
  const { Icon, color } = mobGlyph(mob.type);
  return (
    <button
      type="button"
      data-mob-id={mob.id}
      title={`${mob.name} (Lvl ${mob.level})`}
      className={`absolute inset-[4%] flex items-center justify-center rounded-md bg-black/55 ${behaviorFrame(mob.behavior)} ${
        selected ? 'outline-2 outline-offset-1 outline-white' : ''
      }`}
    >
      <Icon aria-hidden className={`size-3/4 ${color}`} />
      <span
        className="absolute -top-[22%] -right-[22%] flex aspect-square min-w-[45%] items-center justify-center rounded-full bg-red-600 leading-none font-bold text-white"
        style={{ fontSize: 'calc(var(--tile) * 0.26)' }}
      >
        {mob.level}
      </span>
    </button>
  );
}
