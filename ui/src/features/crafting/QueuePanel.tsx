import { CheckCircle2, Clock, Loader2, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { ProgressBar } from '../../shared/ProgressBar';
import { formatCountdown, rowProgress, type CraftingQueueEntry } from './craftingModel';

/**
 * One order. Its countdown starts from the entry's remaining seconds when the
 * row is first drawn and is not restarted by newer figures for the same entry.
 */
function QueueRow({
  entry,
  onCancel,
}: {
  entry: CraftingQueueEntry;
  onCancel: (id: string) => void;
}) {
  const [countdown, setCountdown] = useState(entry.remainingSeconds);
  const running = entry.status === 'crafting' && countdown > 0;

  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => setCountdown((c) => Math.max(0, c - 1)), 1000);
    return () => clearInterval(timer);
  }, [running]);

  const done = countdown <= 0 && entry.status === 'crafting';
  const percent = rowProgress(entry, countdown);
  return (
    <li
      className={`rounded-md border p-3 ${done ? 'border-green-500/40 bg-green-500/10' : 'border-border bg-secondary/40'}`}
    >
      <div className="flex items-center justify-between gap-2">
        <span className="min-w-0 truncate text-sm font-medium">
          {entry.recipeName}
          {entry.quantity > 1 ? ` x${entry.quantity}` : ''}
        </span>
        <div className="flex items-center gap-2 text-sm">
          {done ? (
            <span className="inline-flex items-center gap-1 text-green-400">
              <CheckCircle2 className="size-4" aria-hidden />
              Done!
            </span>
          ) : (
            <span className="text-muted-foreground inline-flex items-center gap-1">
              <Clock className="size-4 animate-pulse" aria-hidden />
              {formatCountdown(countdown)}
            </span>
          )}
          <button
            type="button"
            aria-label={`Cancel ${entry.recipeName}`}
            className="text-muted-foreground hover:text-foreground rounded p-1"
            onClick={() => onCancel(entry.id)}
          >
            <X className="size-4" aria-hidden />
          </button>
        </div>
      </div>
      <ProgressBar
        className="mt-2"
        value={Math.round(percent)}
        max={100}
        size="sm"
        variant={done ? 'custom' : 'progress'}
        customColor="bg-green-500"
        name={`${entry.recipeName} progress`}
        showValue={false}
      />
    </li>
  );
}

interface QueuePanelProps {
  queue: CraftingQueueEntry[];
  loading: boolean;
  onCancel: (id: string) => void;
  onCollect: () => void;
}

/** The crafting queue: its orders, each with a countdown, and Collect when one is done. */
export function QueuePanel({ queue, loading, onCancel, onCollect }: QueuePanelProps) {
  const finished = queue.some((e) => e.remainingSeconds <= 0 && e.status === 'crafting');
  return (
    <section
      className="border-border bg-card rounded-lg border p-4"
      aria-labelledby="craft-queue-title"
    >
      <div className="mb-3 flex items-center justify-between gap-2">
        <h2 id="craft-queue-title" className="flex items-center gap-2 font-semibold">
          Crafting Queue
          {!loading && queue.length > 0 ? (
            <span className="bg-primary text-primary-foreground rounded-full px-2 text-xs">
              {queue.length}
            </span>
          ) : null}
        </h2>
        {!loading && finished ? (
          <button
            type="button"
            className="rounded-md bg-green-700 px-3 py-1 text-sm font-medium text-white"
            onClick={onCollect}
          >
            Collect
          </button>
        ) : null}
      </div>
      {loading ? (
        <Loader2 className="text-primary mx-auto size-6 animate-spin" aria-label="Loading queue" />
      ) : queue.length === 0 ? (
        <div className="text-muted-foreground flex flex-col items-center gap-2 py-6 text-sm">
          <Clock className="size-8" aria-hidden />
          No items in queue
        </div>
      ) : (
        <ul className="space-y-2">
          {queue.map((entry) => (
            <QueueRow key={entry.id} entry={entry} onCancel={onCancel} />
          ))}
        </ul>
      )}
    </section>
  );
}
