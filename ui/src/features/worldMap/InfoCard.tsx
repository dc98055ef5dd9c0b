import { LoaderCircle, Sword } from 'lucide-react';
import { behaviorFrame, capitalise, mobGlyph } from './glyphs';
import { distance } from './rules';
import type { Death } from './state';
import type { AttackResult, MapMob, Point, SelectedTile } from './types';

interface Props {
  player: Point;
  tile: SelectedTile | null;
  mob: MapMob | null;
  attacking: boolean;
  result: AttackResult | null;
  error: string | null;
  /** The enemy that last killed the hero, until the hero moves again. */
  death: Death | null;
  onAttack(): void;
}

const barColour = (share: number): string =>
  share > 0.5 ? 'bg-green-500' : share > 0.25 ? 'bg-yellow-500' : 'bg-red-500';

/** What the player has selected: an enemy, a tile, or a hint. */
export function InfoCard(props: Props) {
  const title = props.mob ? 'Enemy Details' : props.tile ? 'Tile Info' : 'Select a tile or enemy';
  return (
    <section className="bg-card border-border rounded-xl border p-4">
      <h2 className="mb-3 font-semibold">{title}</h2>
      {props.death && <DeathNotice death={props.death} />}
      {props.mob ? (
        <EnemyDetails {...props} mob={props.mob} />
      ) : props.tile ? (
        <TileDetails tile={props.tile} player={props.player} />
      ) : (
        <p className="text-muted-foreground text-sm">
          Click on a tile or enemy on the map to see details
        </p>
      )}
    </section>
  );
}

function DeathNotice({ death }: { death: Death }) {
  return (
    <div
      role="alert"
      data-testid="death-notice"
      className="mb-3 rounded-md border border-red-500/60 bg-red-950/60 p-2 text-sm"
    >
      <p className="font-semibold text-red-300">You died</p>
      <p>
        Killed by {death.name} (Lvl {death.level}). You are back at the spawn point with full
        health.
      </p>
    </div>
  );
}

function TileDetails({ tile, player }: { tile: SelectedTile; player: Point }) {
  const passable = tile.kind !== 'water' && tile.kind !== 'mountain';
  return (
    <dl className="space-y-1 text-sm">
      <div className="flex justify-between">
        <dt className="text-muted-foreground">Position:</dt>
        <dd>
          {tile.x}, {tile.y}
        </dd>
      </div>
      <div className="flex justify-between">
        <dt className="text-muted-foreground">Terrain:</dt>
        <dd>{capitalise(tile.kind)}</dd>
      </div>
      {passable ? (
        <p className="text-blue-400">Double-click to auto-walk</p>
      ) : (
        <p className="text-red-400">Impassable terrain</p>
      )}
      {tile.x === player.x && tile.y === player.y && (
        <p className="text-primary font-medium">You are here</p>
      )}
    </dl>
  );
}

function EnemyDetails({
  mob,
  player,
  attacking,
  result,
  error,
  onAttack,
}: Props & { mob: MapMob }) {
  const { Icon, color } = mobGlyph(mob.type);
  const d = distance(mob, player);
  const share = mob.max_hp > 0 ? Math.min(1, Math.max(0, mob.hp / mob.max_hp)) : 0;
  const low = mob.hp < 0.3 * mob.max_hp;
  const disabled = attacking || mob.hp <= 0 || d > 1;
  return (
    <div className="space-y-3 text-sm">
      <div className="flex items-center gap-3">
        <div
          className={`flex size-12 items-center justify-center rounded-lg bg-black/50 ${behaviorFrame(mob.behavior)}`}
        >
          <Icon aria-hidden className={`size-7 ${color}`} />
        </div>
        <div>
          <p className="text-base font-semibold">{mob.name}</p>
          <p className="text-muted-foreground">
            {capitalise(mob.behavior)} • Level {mob.level}
          </p>
          {mob.behavior === 'aggressive' && (
            <span className="rounded bg-red-500/20 px-1.5 py-0.5 text-xs text-red-300">
              Will attack!
            </span>
          )}
        </div>
      </div>
      <p>
        Distance: {d} tile{d === 1 ? '' : 's'}
        {d <= 1 ? (
          <span className="text-green-400"> (In range)</span>
        ) : (
          <span className="text-yellow-400"> (Move closer)</span>
        )}
      </p>
      <div>
        <div className="mb-1 flex justify-between">
          <span className="text-muted-foreground">Health</span>
          <span className={low ? 'font-bold text-red-500' : ''}>
            {mob.hp} / {mob.max_hp}
          </span>
        </div>
        <div className="bg-secondary h-2 overflow-hidden rounded-full">
          <div className={`h-full ${barColour(share)}`} style={{ width: `${share * 100}%` }} />
        </div>
      </div>
      <p>
        <span className="text-muted-foreground">Attack:</span> {mob.atk || '??'}
      </p>
      <button
        type="button"
        onClick={onAttack}
        disabled={disabled}
        aria-keyshortcuts="F"
        className="flex w-full items-center justify-center gap-2 rounded-md bg-red-600 py-2 font-semibold text-white hover:bg-red-500 disabled:cursor-not-allowed disabled:opacity-50"
      >
        {attacking ? (
          <>
            <LoaderCircle aria-hidden className="size-4 animate-spin" />
            Attacking...
          </>
        ) : (
          <>
            <Sword aria-hidden className="size-4" />
            Attack
          </>
        )}
      </button>
      {d > 1 && <p className="text-muted-foreground text-xs">Move closer to attack this enemy</p>}
      {result && (
        <div className="bg-secondary/60 space-y-0.5 rounded-md p-2">
          <p className="font-medium">Attack Result:</p>
          <p>You dealt {result.damage} damage!</p>
          {result.mobDamage !== undefined && (
            <p className="text-red-400">Took {result.mobDamage} damage!</p>
          )}
          {result.defeated && <p className="text-green-400">🎉 Enemy Defeated!</p>}
          {result.rewards && result.rewards.exp !== 0 && (
            <p className="text-purple-300">+{result.rewards.exp} EXP</p>
          )}
          {result.rewards && result.rewards.gold !== 0 && (
            <p className="text-yellow-300">+{result.rewards.gold} Kelvaro Coins</p>
          )}
          {result.sample && result.defeated && (
            <p className="text-muted-foreground text-xs">
              Sample enemy (the server sent none): nothing is credited.
            </p>
          )}
        </div>
      )}
      {error && <p className="text-red-500">{error}</p>}
    </div>
  );
}
