import { Loader2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { initial } from './allianceModel';

/** An alliance's tag in its square badge. */
export function TagBadge({ tag, size = 'md' }: { tag: string; size?: 'md' | 'lg' }) {
  const box = size === 'lg' ? 'size-16 text-lg' : 'size-12 text-sm';
  return (
    <div
      className={`${box} from-primary to-accent text-primary-foreground flex shrink-0 items-center justify-center rounded-lg bg-gradient-to-br font-bold tracking-wide`}
    >
      {tag}
    </div>
  );
}

/** A round badge with the first letter of a name. */
export function NameBadge({ name, children }: { name: string; children?: ReactNode }) {
  return (
    <div className="bg-secondary relative flex size-9 shrink-0 items-center justify-center rounded-full text-sm font-semibold">
      <span aria-hidden>{initial(name)}</span>
      {children}
    </div>
  );
}

/** Cards and rows that enter one after another, 50 ms apart. */
export function Staggered({
  order,
  className = '',
  children,
}: {
  order: number;
  className?: string;
  children: ReactNode;
}) {
  return (
    <div className={`animate-fade-in ${className}`} style={{ animationDelay: `${order * 50}ms` }}>
      {children}
    </div>
  );
}

export function Spinner({ className = 'size-4' }: { className?: string }) {
  return <Loader2 aria-hidden className={`${className} animate-spin`} />;
}

export const primaryButton =
  'bg-primary text-primary-foreground hover:bg-primary/90 inline-flex items-center justify-center gap-2 rounded-lg px-4 py-2 text-sm font-semibold disabled:cursor-not-allowed disabled:opacity-50';
export const secondaryButton =
  'bg-secondary hover:bg-secondary/70 inline-flex items-center justify-center gap-2 rounded-lg px-4 py-2 text-sm font-medium disabled:cursor-not-allowed disabled:opacity-50';
