import { memo } from 'react';
import { TERRAIN_COLORS, terrainAt } from '../../shared/terrain';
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

const FOG = 'linear-gradient(rgba(0, 0, 0, 0.6), rgba(0, 0, 0, 0.6))';

/**
 * One world tile: terrain colour, glyph, fog and the enemy token. Tiles are
 * plain grid items (no positioning, no layer of their own), and fog and glyph
 * are background images, so a change to one tile costs the engine little; the
 * player, the rings and the neighbour highlight are drawn over the grid. Clicks
 * are handled by the grid through the data attributes.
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
  const fogged = !explored && !isPlayer;
  const images = [fogged ? FOG : null, glyph ?? null].filter(Boolean);
  return (
    <div
      data-tile=""
      data-x={x}
      data-y={y}
      data-kind={kind}
      data-fog={fogged ? '' : undefined}
      className="flex items-center justify-center border border-black/30 hover:border-white/60"
      style={{
        backgroundColor: TERRAIN_COLORS[kind],
        backgroundImage: images.length ? images.join(', ') : undefined,
        backgroundSize: fogged && glyph ? '100% 100%, 70% 70%' : fogged ? '100% 100%' : '70% 70%',
        backgroundPosition: 'center',
        backgroundRepeat: 'no-repeat',
      }}
    >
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
      className={`relative flex size-[92%] items-center justify-center rounded-md bg-black/55 ${behaviorFrame(mob.behavior)} ${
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
