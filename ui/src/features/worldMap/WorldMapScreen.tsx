import { LoaderCircle } from 'lucide-react';
import { ZOOM_LEVELS } from './constants';
import { CombatLog } from './CombatLog';
import { InfoCard } from './InfoCard';
import { MapControls } from './MapControls';
import { MapGrid } from './MapGrid';
import { MapHeader } from './MapHeader';
import { MapLegend } from './MapLegend';
import { MovePad } from './MovePad';
import { heroPicture, windowSizeAt } from './rules';
import { useWorldMap, type WorldMapOptions } from './useWorldMap';
import { WorldMiniMap } from './WorldMiniMap';

/** The world map at "/map": walk, explore and fight. Nothing here reaches the server. */
export function WorldMapScreen(options: WorldMapOptions = {}) {
  const { state, dragging, frameRef, mobsByTile, actions } = useWorldMap(options);

  if (state.mobsLoading && state.mobs.length === 0) {
    return (
      <div className="flex min-h-[60vh] flex-col items-center justify-center gap-3">
        <LoaderCircle aria-hidden className="text-primary size-10 animate-spin" />
        <p className="text-muted-foreground">Loading world map...</p>
      </div>
    );
  }

  const zoom = ZOOM_LEVELS[state.zoomIndex] ?? 1;
  const { player } = state;
  return (
    <div className="mx-auto flex max-w-[1800px] flex-col gap-4 p-4 lg:flex-row">
      <section className="bg-card border-border min-w-0 flex-1 space-y-3 rounded-xl border p-4">
        <MapHeader player={player} liveEnemies={countLive(state.mobs)} />
        <MapControls
          zoomIndex={state.zoomIndex}
          walking={state.walking}
          player={player}
          onWalkTo={actions.walkToCoordinates}
          onStop={actions.stop}
          onZoomIn={actions.zoomIn}
          onZoomOut={actions.zoomOut}
          onCentre={actions.centre}
        />
        <MapGrid
          frameRef={frameRef}
          origin={state.origin}
          size={windowSizeAt(state.zoomIndex)}
          zoom={zoom}
          player={player}
          hero={heroPicture(player.archetypeId)}
          mobsByTile={mobsByTile}
          explored={state.explored}
          exploredCount={state.exploredCount}
          selectedMobId={state.selectedMob?.id ?? null}
          selectedTile={state.selectedTile}
          dragging={dragging}
          onTileClick={actions.clickTile}
          onTileDoubleClick={actions.doubleClickTile}
          onMobClick={actions.clickMob}
          onPointerDown={actions.pointerDown}
          onPointerMove={actions.pointerMove}
          onPointerEnd={actions.pointerEnd}
        />
        <MovePad walking={state.walking} onStep={actions.step} />
      </section>
      <aside className="flex w-full shrink-0 flex-col gap-4 lg:w-80">
        <InfoCard
          player={player}
          tile={state.selectedTile}
          mob={state.selectedMob}
          attacking={state.attacking}
          result={state.attackResult}
          error={state.attackError}
          onAttack={actions.attack}
        />
        <CombatLog lines={state.log} />
        <WorldMiniMap player={player} mobs={state.mobs} />
        <MapLegend />
      </aside>
    </div>
  );
}

function countLive(mobs: readonly { state: string }[]): number {
  let n = 0;
  for (const m of mobs) if (m.state !== 'dead') n++;
  return n;
}
