import { Loader2 } from 'lucide-react';

export const card = 'border-border bg-card rounded-xl border p-4';
export const primaryButton =
  'bg-primary text-primary-foreground hover:bg-primary/90 inline-flex items-center justify-center gap-2 rounded-lg px-4 py-2 text-sm font-semibold disabled:opacity-50';

/** A list that is loading. */
export function Spinner({ text }: { text?: string }) {
  return (
    <div
      className="text-muted-foreground flex items-center justify-center gap-2 py-8"
      aria-busy="true"
    >
      <Loader2 aria-hidden className="text-primary size-6 animate-spin" />
      {text}
    </div>
  );
}
