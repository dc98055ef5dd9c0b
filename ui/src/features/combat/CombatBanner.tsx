import { AlertCircle, CheckCircle2, RefreshCw } from 'lucide-react';

interface Props {
  loading: boolean;
  onRefresh: () => void;
  error: string | null;
  success: string | null;
}

/** The arena's banner with its refresh button, and the message lines under it. */
export function CombatBanner({ loading, onRefresh, error, success }: Props) {
  return (
    <>
      <section className="border-border bg-card relative overflow-hidden rounded-xl border">
        <img
          src="./images/combat-bg.jpg"
          alt=""
          aria-hidden
          className="absolute inset-0 size-full object-cover opacity-25"
        />
        <div className="from-card via-card/60 absolute inset-0 bg-gradient-to-r to-transparent" />
        <div className="relative flex flex-wrap items-center justify-between gap-4 p-6">
          <div>
            <h1 className="text-3xl font-bold">Combat Arena</h1>
            <p className="text-muted-foreground mt-1">Lead your army to victory and glory</p>
          </div>
          <button
            type="button"
            onClick={onRefresh}
            disabled={loading}
            className="bg-secondary hover:bg-secondary/70 flex items-center gap-2 rounded-lg px-4 py-2 text-sm disabled:opacity-50"
          >
            <RefreshCw aria-hidden className={`size-4 ${loading ? 'animate-spin' : ''}`} />
            Refresh
          </button>
        </div>
      </section>
      {error && (
        <p role="alert" className="text-destructive flex items-center gap-2 text-sm">
          <AlertCircle aria-hidden className="size-4" />
          {error}
        </p>
      )}
      {success && (
        <p role="status" className="text-success flex items-center gap-2 text-sm">
          <CheckCircle2 aria-hidden className="size-4" />
          {success}
        </p>
      )}
    </>
  );
}
