import { memo } from 'react';
import { ArrowDown, ArrowLeft, ArrowRight, ArrowUp, Footprints } from 'lucide-react';
import type { LucideIcon } from 'lucide-react';

const cell =
  'bg-secondary hover:bg-secondary/70 flex size-9 items-center justify-center rounded-md disabled:cursor-not-allowed disabled:opacity-40';

/** The 3 × 3 pad: four steps round a disabled centre; all off while walking. */
export const MovePad = memo(function MovePad({
  walking,
  onStep,
}: {
  walking: boolean;
  onStep(dx: number, dy: number): void;
}) {
  const arrow = (Icon: LucideIcon, label: string, dx: number, dy: number) => (
    <button
      type="button"
      aria-label={label}
      disabled={walking}
      onClick={() => onStep(dx, dy)}
      className={cell}
    >
      <Icon aria-hidden className="size-4" />
    </button>
  );
  return (
    <div className="flex flex-wrap items-center gap-4">
      <div className="grid grid-cols-3 gap-1">
        <span />
        {arrow(ArrowUp, 'Move up', 0, -1)}
        <span />
        {arrow(ArrowLeft, 'Move left', -1, 0)}
        <button type="button" disabled aria-label="Walk" className={cell}>
          <Footprints aria-hidden className="size-4" />
        </button>
        {arrow(ArrowRight, 'Move right', 1, 0)}
        <span />
        {arrow(ArrowDown, 'Move down', 0, 1)}
        <span />
      </div>
      <p className="text-muted-foreground text-xs">
        Arrow keys / WASD to move • Double-click to auto-walk • Drag to pan • Scroll to zoom/pan
      </p>
      <p className="text-muted-foreground text-xs">E to pick the nearest enemy • F to attack it</p>
    </div>
  );
});
