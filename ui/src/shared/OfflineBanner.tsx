import { AlertTriangle } from 'lucide-react';
import type { ReactNode } from 'react';

/** The one notice that what a page shows is not the server's: offline or sample data. */
export function OfflineBanner({ children }: { children: ReactNode }) {
  return (
    <div
      role="status"
      data-testid="offline-banner"
      className="flex items-center gap-2 rounded-lg border border-yellow-500/40 bg-yellow-500/10 p-3 text-sm text-yellow-300"
    >
      <AlertTriangle className="size-4 shrink-0" aria-hidden />
      {children}
    </div>
  );
}
