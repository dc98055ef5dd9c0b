import { CheckCircle2, Download, Loader2, RefreshCw, X, Zap } from 'lucide-react';
import { createPortal } from 'react-dom';
import { formatBytes } from './formatBytes';
import type { UpdaterBridge } from '../../host/updater';
import { useUpdateNotice } from './useUpdateNotice';

const BUTTON = 'inline-flex items-center gap-1.5 rounded-lg px-3 py-1.5 text-sm font-semibold';

/** The updater's view in the top bar: check, download, install, postpone or skip a version. */
export function UpdateNotice({ host }: { host?: UpdaterBridge }) {
  const notice = useUpdateNotice(host);
  const { info, progress, ready, open, installing, downloading } = notice;

  if (ready && !open) {
    return (
      <button
        type="button"
        onClick={notice.show}
        disabled={installing}
        className={`${BUTTON} bg-success text-success-foreground hover:bg-success/90 relative shrink-0 whitespace-nowrap disabled:opacity-70`}
      >
        {/* The gentle pulse is a ring around the button, so the label keeps its contrast. */}
        {!installing && (
          <span
            aria-hidden
            className="animate-soft-ring-few ring-success pointer-events-none absolute -inset-1 rounded-xl ring-2"
          />
        )}
        {installing ? (
          <Loader2 className="size-4 animate-spin" aria-hidden />
        ) : (
          <Zap className="size-4" aria-hidden />
        )}
        {installing ? 'Installing...' : 'Update Ready'}
      </button>
    );
  }

  if (open && info) {
    const percent = Math.round(progress?.percentage ?? 0);
    // Drawn into the document body: inside the top bar its backdrop filter
    // would make the bar the card's containing block, and the card would hang
    // above the window instead of sitting at its bottom right.
    return createPortal(
      <section
        role="dialog"
        aria-label={ready ? 'Update Ready!' : 'Update Available'}
        className={`animate-slide-up bg-card fixed right-4 bottom-4 z-50 w-96 max-w-[calc(100vw-2rem)] rounded-xl border bg-gradient-to-br p-4 shadow-2xl shadow-black/50 ${
          ready
            ? 'border-success/60 from-success/20 to-success/5'
            : 'border-primary/60 from-primary/20 to-accent/10'
        }`}
      >
        <div className="flex items-start gap-3">
          <div
            className={`flex size-10 shrink-0 items-center justify-center rounded-full ${
              ready ? 'bg-success/20 text-success' : 'bg-primary/20 text-primary'
            }`}
          >
            {ready ? (
              <CheckCircle2 className="size-5" aria-hidden />
            ) : (
              <Download className="size-5" aria-hidden />
            )}
          </div>
          <div className="min-w-0 flex-1">
            <h3 className="font-bold">{ready ? 'Update Ready!' : 'Update Available'}</h3>
            <p className="text-muted-foreground text-sm">Version {info.version}</p>
          </div>
          <button
            type="button"
            aria-label="Close"
            onClick={notice.later}
            className="text-muted-foreground hover:text-foreground rounded p-1"
          >
            <X className="size-4" aria-hidden />
          </button>
        </div>

        {info.notes && (
          <p className="text-muted-foreground mt-3 line-clamp-2 text-sm">{info.notes}</p>
        )}

        {progress?.status === 'downloading' && (
          <div className="mt-3 space-y-1" data-testid="update-progress">
            <div className="flex justify-between text-xs">
              <span>Downloading...</span>
              <span>{percent}%</span>
            </div>
            <div className="bg-secondary h-1.5 overflow-hidden rounded-full">
              <div
                className="h-full animate-pulse rounded-full bg-gradient-to-r from-blue-500 to-cyan-400 transition-[width]"
                style={{ width: `${Math.min(100, Math.max(0, percent))}%` }}
              />
            </div>
            <p className="text-muted-foreground text-xs">
              {formatBytes(progress.downloaded)} / {formatBytes(progress.total)}
            </p>
          </div>
        )}

        <div className="mt-4 flex gap-2">
          {ready ? (
            <>
              <button
                type="button"
                onClick={() => void notice.install()}
                disabled={installing}
                className={`${BUTTON} bg-success text-success-foreground hover:bg-success/90 flex-1 justify-center disabled:opacity-70`}
              >
                {installing ? (
                  <Loader2 className="size-4 animate-spin" aria-hidden />
                ) : (
                  <Zap className="size-4" aria-hidden />
                )}
                {installing ? 'Installing...' : 'Update & Restart'}
              </button>
              <button
                type="button"
                onClick={() => void notice.skip()}
                disabled={installing || downloading}
                className={`${BUTTON} text-muted-foreground hover:text-foreground disabled:opacity-50`}
              >
                Skip
              </button>
            </>
          ) : (
            <>
              <button
                type="button"
                onClick={() => void notice.download()}
                disabled={downloading}
                className={`${BUTTON} bg-primary text-primary-foreground hover:bg-primary/90 flex-1 justify-center disabled:opacity-70`}
              >
                {downloading ? (
                  <Loader2 className="size-4 animate-spin" aria-hidden />
                ) : (
                  <Download className="size-4" aria-hidden />
                )}
                {downloading ? 'Downloading...' : 'Download Update'}
              </button>
              <button
                type="button"
                onClick={notice.later}
                className={`${BUTTON} text-muted-foreground hover:text-foreground`}
              >
                Later
              </button>
            </>
          )}
        </div>
      </section>,
      document.body,
    );
  }

  return (
    <button
      type="button"
      onClick={() => void notice.check()}
      title="Check Update"
      className={`${BUTTON} text-muted-foreground hover:bg-secondary hover:text-foreground shrink-0 font-medium whitespace-nowrap`}
    >
      <RefreshCw className="size-4" aria-hidden />
      {/* The top bar is crowded below 1536 px: the icon alone then, the name kept for readers. */}
      <span className="max-[1535px]:sr-only">Check Update</span>
    </button>
  );
}
