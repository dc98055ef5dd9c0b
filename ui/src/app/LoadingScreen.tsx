import { Loader2 } from 'lucide-react';
import { useRef } from 'react';
import { useFirstScreenAnimations } from '../shared/firstScreenTakeOver';

/** Shown while a guard checks the session: the gradient and one spinner. */
export function LoadingScreen() {
  const screen = useRef<HTMLElement | null>(null);
  useFirstScreenAnimations(screen);
  return (
    <main
      ref={screen}
      className="bg-game-gradient flex min-h-screen items-center justify-center"
      aria-busy="true"
    >
      <Loader2 className="text-primary size-12 animate-spin" aria-label="Loading" />
    </main>
  );
}
