import { LoaderCircle } from 'lucide-react';
import { useAuthStore } from '../../state/authStore';
import { useGameSettings } from '../../state/gameSettings';
import { CombatLog } from './CombatLog';
import { InfoCard } from './InfoCard';
import { MapCanvas } from './MapCanvas';
import { MapControls } from './MapControls';
import { MapHeader } from './MapHeader';
import { MapLegend } from './MapLegend';
import { MovePad } from './MovePad';
import { heroPicture } from './rules';
import { windowOf } from './state';
import { useDamageMarks } from './useDamageMarks';
import { useWorldMap, type WorldMapOptions } from './useWorldMap';
import { zoomAt } from './viewport';
import { WorldMiniMap } from './WorldMiniMap';

/**
 * The world map at "/map": walk, explore and fight. Walking and the enemies'
 * moves stay on the page; a blow against a server enemy is the server's to decide and pay.
 */
export function WorldMapScreen(options: WorldMapOptions = {}) {
  const { state, store, dragging, frameRef, actions } = useWorldMap(options);
  const settings = useGameSettings((s) => s.settings);
  const username = useAuthStore((s) => s.user?.username ?? null);
  const damage = useDamageMarks(state.player, state.attackResult, state.selectedMob);

  if (state.mobsLoading && state.mobs.length === 0) {
    return (
      <div className="flex min-h-[60vh] flex-col items-center justify-center gap-3">
        <LoaderCircle aria-hidden className="text-primary size-10 animate-spin" />
        <p className="text-muted-foreground">Loading world map...</p>
      </div>
    );
  }

  const zoom = zoomAt(state.zoomIndex);
  const { player } = state;
  return (
    <div className="mx-auto flex max-w-[1800px] flex-col gap-4 p-4 lg:flex-row">
      <section className="bg-card border-border min-w-0 flex-1 space-y-3 rounded-xl border p-4">
        <MapHeader player={player} liveEnemies={countLive(state.mobs)} />
        <MapControls
          zoomIndex={state.zoomIndex}
          walking={state.walking}
          walkNote={state.walkNote}
          walkTarget={state.walkTarget}
          store={store}
          onWalkTo={actions.walkToCoordinates}
          onStop={actions.stop}
          onZoomIn={actions.zoomIn}
          onZoomOut={actions.zoomOut}
          onCentre={actions.centre}
        />
        <MapCanvas
          store={store}
          frameRef={frameRef}
          extent={windowOf(state)}
          zoom={zoom}
          heroUrl={heroPicture(player.archetypeId)}
          playerName={settings.showPlayerNames ? username : null}
          damage={settings.showDamageNumbers ? damage : NO_DAMAGE}
          lowGraphics={settings.lowGraphics}
          dragging={dragging}
          onSpace={actions.frameSpace}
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
          death={state.death}
          onAttack={actions.attack}
        />
        <CombatLog lines={state.log} />
        <WorldMiniMap player={player} mobs={state.mobs} />
        <MapLegend />
      </aside>
    </div>
  );
}

const NO_DAMAGE: readonly never[] = [];

function countLive(mobs: readonly { state: string }[]): number {
  let n = 0;
  for (const m of mobs) if (m.state !== 'dead') n++;
  return n;
}
