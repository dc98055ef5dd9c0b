import { Plus } from 'lucide-react';
import type { CSSProperties } from 'react';

/** An empty slot: activating it opens the construct dialog. */
export function BuildNewCard({ onOpen, style }: { onOpen(): void; style?: CSSProperties }) {
  return (
    <button
      type="button"
      onClick={onOpen}
      style={style}
      className="animate-fade-in-slow border-border hover:border-primary/60 hover:bg-card/60 text-muted-foreground flex min-h-64 flex-col items-center justify-center gap-2 rounded-xl border-2 border-dashed p-6 transition-colors"
    >
      <span className="bg-secondary flex size-12 items-center justify-center rounded-full">
        <Plus className="text-primary size-6" aria-hidden />
      </span>
      <span className="text-foreground font-semibold">Build New</span>
      <span className="text-xs">Click to construct a new building</span>
    </button>
  );
}
