import { Crosshair, Navigation, Search, Square, ZoomIn, ZoomOut } from 'lucide-react';
import { useLayoutEffect, useRef, useState, type FormEvent } from 'react';
import { ZOOM_LEVELS } from './constants';
import type { MapStore } from './mapStore';
import type { WorldState } from './state';
import type { Point } from './types';

interface Props {
  zoomIndex: number;
  walking: boolean;
  /** Why the last auto-walk ended, if it did. */
  walkNote: string | null;
  walkTarget: Point | null;
  /** The hero's position is shown from here as it changes. */
  store: MapStore;
  onWalkTo(x: string, y: string): void;
  onStop(): void;
  onZoomIn(): void;
  onZoomOut(): void;
  onCentre(): void;
}

const button =
  'bg-secondary hover:bg-secondary/70 inline-flex h-8 items-center gap-1 rounded-md px-2 text-sm disabled:cursor-not-allowed disabled:opacity-40';

/**
 * The hero's position as text, written from the store as the hero moves: a
 * step changes this one text node, not React's page.
 */
function HeroPosition({ store }: { store: MapStore }) {
  const text = useRef<HTMLSpanElement | null>(null);
  useLayoutEffect(() => {
    const show = (s: WorldState) => {
      const el = text.current;
      const at = `${s.player.x},${s.player.y}`;
      if (el && el.textContent !== at) el.textContent = at;
    };
    show(store.get());
    return store.subscribe(show);
  }, [store]);
  return <span ref={text} />;
}

/** Coordinate search, stop, zoom, centre and the player's position. */
export function MapControls(props: Props) {
  const [x, setX] = useState('');
  const [y, setY] = useState('');
  const zoom = ZOOM_LEVELS[props.zoomIndex] ?? 1;
  const submit = (event: FormEvent) => {
    event.preventDefault();
    props.onWalkTo(x, y);
  };
  return (
    <div className="flex flex-wrap items-center gap-2">
      <form onSubmit={submit} className="flex items-center gap-1">
        <input
          value={x}
          onChange={(e) => setX(e.target.value)}
          placeholder="X"
          aria-label="X"
          className="border-input bg-background h-8 w-16 rounded-md border px-2 text-sm"
        />
        <input
          value={y}
          onChange={(e) => setY(e.target.value)}
          placeholder="Y"
          aria-label="Y"
          className="border-input bg-background h-8 w-16 rounded-md border px-2 text-sm"
        />
        <button type="submit" aria-label="Walk to coordinates" className={button}>
          <Search aria-hidden className="size-4" />
        </button>
      </form>
      {props.walking && (
        <button type="button" onClick={props.onStop} className={`${button} text-red-400`}>
          <Square aria-hidden className="size-3.5" />
          Stop
        </button>
      )}
      <div className="flex items-center gap-1">
        <button
          type="button"
          aria-label="Zoom out"
          onClick={props.onZoomOut}
          disabled={props.zoomIndex === 0}
          className={button}
        >
          <ZoomOut aria-hidden className="size-4" />
        </button>
        <span data-testid="zoom" className="w-12 text-center text-sm tabular-nums">
          {Math.round(zoom * 100)}%
        </span>
        <button
          type="button"
          aria-label="Zoom in"
          onClick={props.onZoomIn}
          disabled={props.zoomIndex === ZOOM_LEVELS.length - 1}
          className={button}
        >
          <ZoomIn aria-hidden className="size-4" />
        </button>
      </div>
      <button type="button" onClick={props.onCentre} className={button}>
        <Crosshair aria-hidden className="size-4" />
        Center
      </button>
      <span
        data-testid="position"
        className="text-muted-foreground ml-auto flex items-center gap-1 text-sm tabular-nums"
      >
        <Navigation aria-hidden className="size-4 text-blue-400" />
        <HeroPosition store={props.store} />
      </span>
      {/* Always present, so a note appearing never moves the map. */}
      <p
        role="status"
        data-testid="walk-note"
        className="text-muted-foreground min-h-5 w-full text-sm"
      >
        {props.walking && props.walkTarget
          ? `Auto-walk: walking to (${props.walkTarget.x}, ${props.walkTarget.y})...`
          : props.walkNote}
      </p>
    </div>
  );
}
