import { Loader2 } from 'lucide-react';

/** Shown inside the game frame while a page's code arrives (only on its first visit). */
export function PageLoading() {
  return (
    <main className="flex flex-1 items-center justify-center py-24" aria-busy="true">
      <Loader2 className="text-primary size-10 animate-spin" aria-label="Loading page" />
    </main>
  );
}
