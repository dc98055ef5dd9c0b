import { useEffect, useState } from 'react';
import { invoke, listen } from './core/bridge';

interface DownloadProgress {
  downloaded: number;
  total: number;
  percentage: number | null;
  status: string;
}

/** Start-up screen: shows the client is running and that the host answers. */
export function App() {
  const [hostState, setHostState] = useState('Connecting to the host…');

  useEffect(() => {
    let unlisten: (() => void) | undefined;
    let cancelled = false;
    listen<DownloadProgress>('download-progress', (event) => {
      setHostState(`Downloading update: ${Math.floor(event.payload.percentage ?? 0)}%`);
    })
      .then((stop) => {
        if (cancelled) stop();
        else unlisten = stop;
      })
      .catch(() => undefined);
    invoke<DownloadProgress>('get_download_progress')
      .then((progress) => setHostState(`Host ready (updates: ${progress.status})`))
      .catch((reason: string) => setHostState(`Host unavailable: ${reason}`));
    return () => {
      cancelled = true;
      unlisten?.();
    };
  }, []);

  return (
    <main
      className="flex h-full flex-col items-center justify-center gap-6"
      style={{ background: 'linear-gradient(135deg, #0f1729 0%, #1a2333 50%, #0f1729 100%)' }}
    >
      <img src="/images/Kelvaro-Logo.png" alt="" width={96} height={96} />
      <h1 className="text-5xl font-bold" style={{ color: 'hsl(var(--primary))' }}>
        Kelvaro MMO
      </h1>
      <p data-testid="host-state" style={{ color: 'hsl(var(--muted-foreground))' }}>
        {hostState}
      </p>
    </main>
  );
}
