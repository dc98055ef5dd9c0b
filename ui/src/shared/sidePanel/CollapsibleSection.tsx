import { ChevronDown, ChevronUp, type LucideIcon } from 'lucide-react';
import { useId, useState, type ReactNode } from 'react';

/** A titled section that folds open or shut from its header; open at first. */
export function CollapsibleSection({
  title,
  icon: Icon,
  children,
}: {
  title: string;
  icon: LucideIcon;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(true);
  const body = useId();
  return (
    <section className="bg-card border-border overflow-hidden rounded-xl border">
      <button
        type="button"
        aria-expanded={open}
        aria-controls={body}
        onClick={() => setOpen((o) => !o)}
        className="hover:bg-secondary/50 flex w-full items-center gap-2 px-4 py-3 text-left"
      >
        <Icon aria-hidden className="text-primary size-4" />
        <span className="flex-1 font-semibold">{title}</span>
        {open ? (
          <ChevronUp aria-hidden className="size-4" />
        ) : (
          <ChevronDown aria-hidden className="size-4" />
        )}
      </button>
      {/* Shut sections keep their content mounted, so it keeps loading. */}
      <div id={body} hidden={!open} className="px-4 pb-4">
        {children}
      </div>
    </section>
  );
}
