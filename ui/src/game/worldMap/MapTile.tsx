import { memo } from 'react';
import { TERRAIN_COLORS, terrainAt } from '../terrain';
import { behaviorFrame, mobGlyph } from './glyphs';
import { TERRAIN_GLYPH_IMAGES } from './terrainGlyphs';
import type { MapMob } from './types';

export interface MapTileProps {
  x: number;
  y: number;
  explored: boolean;
  isPlayer: boolean;
  mob: MapMob | undefined;
  mobSelected: boolean;
}

/** Absolute placement of a tile-sized box at world (x, y), in units of --pitch and --tile. */
export const tileBox = (x: number, y: number) => ({
  left: `calc(var(--pitch) * ${x})`,
  top: `calc(var(--pitch) * ${y})`,
  width: 'var(--tile)',
  height: 'var(--tile)',
});

/**
 * One world tile: terrain colour and glyph, fog, and the enemy token. Tiles
 * sit at their world coordinates, so panning and zooming leave them alone;
 * the player, the rings and the neighbour highlight are drawn over them by
 * the grid. Clicks are handled by the grid through the data attributes.
 */
export const MapTile = memo(function MapTile({
  x,
  y,
  explored,
  isPlayer,
  mob,
  mobSelected,
}: MapTileProps) {
  const kind = terrainAt(x, y);
  const glyph = TERRAIN_GLYPH_IMAGES[kind];
  return (
    <div
      data-tile=""
      data-x={x}
      data-y={y}
      data-kind={kind}
      className="absolute border border-black/30 hover:border-white/60"
      style={{
        ...tileBox(x, y),
        backgroundColor: TERRAIN_COLORS[kind],
        backgroundImage: glyph,
        backgroundSize: '70% 70%',
        backgroundPosition: 'center',
        backgroundRepeat: 'no-repeat',
        contain: 'layout style',
      }}
    >
      {!explored && !isPlayer && (
        <div data-fog="" className="pointer-events-none absolute inset-0 bg-black/60" />
      )}
      {mob && !isPlayer && <MobToken mob={mob} selected={mobSelected} />}
    </div>
  );
});

function MobToken({ mob, selected }: { mob: MapMob; selected: boolean }) {
  const { Icon, color } = mobGlyph(mob.type);
  return (
    <button
      type="button"
      data-mob-id={mob.id}
      title={`${mob.name} (Lvl ${mob.level})`}
      className={`absolute inset-[4%] z-[3] flex items-center justify-center rounded-md bg-black/55 ${behaviorFrame(mob.behavior)} ${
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
