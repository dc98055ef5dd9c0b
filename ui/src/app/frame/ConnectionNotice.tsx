import { WifiOff } from 'lucide-react';
import { useConnectionStore } from '../../state/connection';

/** Shown once for the whole frame while the game server gives no answers. */
export function ConnectionNotice() {
  const lost = useConnectionStore((s) => s.lost);
  if (!lost) return null;
  return (
    <div
      role="alert"
      className="sticky top-16 z-30 flex items-center justify-center gap-2 border-b border-yellow-500/40 bg-yellow-950/90 px-4 py-2 text-sm text-yellow-200"
    >
      <WifiOff className="size-4 shrink-0" aria-hidden />
      Connection to the game server lost — retrying
    </div>
  );
}
