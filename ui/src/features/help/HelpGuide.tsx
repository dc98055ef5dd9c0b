import * as Dialog from '@radix-ui/react-dialog';
import { ChevronDown, ChevronRight, CircleHelp, X } from 'lucide-react';
import { useEffect, useState } from 'react';
import { TOGGLE_HELP_EVENT } from './helpEvent';
import { helpSections } from './helpSections';
import { useReturnFocus } from '../../shared/returnFocus';

const firstSection = helpSections[0]?.id ?? '';

/** The built-in manual: the help button of the top bar and a dialog of guide sections. */
export function HelpGuide() {
  const [open, setOpen] = useState(false);
  const [selected, setSelected] = useState(firstSection);
  const returnFocus = useReturnFocus(open);

  useEffect(() => {
    const toggle = () => setOpen((o) => !o);
    window.addEventListener(TOGGLE_HELP_EVENT, toggle);
    return () => window.removeEventListener(TOGGLE_HELP_EVENT, toggle);
  }, []);

  const section = helpSections.find((s) => s.id === selected) ?? helpSections[0];

  return (
    <>
      {/* A quiet button in the top bar, where it covers nothing of the page. */}
      <button
        type="button"
        title="Help"
        aria-label="Help"
        onClick={() => setOpen(true)}
        className="text-muted-foreground hover:bg-secondary hover:text-foreground flex size-9 shrink-0 items-center justify-center rounded-lg transition-colors"
      >
        <CircleHelp className="size-5" aria-hidden />
      </button>
      {/* The close button, Esc and the toggle event close the guide; the veil does not. */}
      <Dialog.Root open={open} onOpenChange={setOpen}>
        <Dialog.Portal>
          <Dialog.Overlay className="fixed inset-0 z-50 bg-black/70 backdrop-blur-sm" />
          <Dialog.Content
            onCloseAutoFocus={returnFocus}
            onInteractOutside={(e) => e.preventDefault()}
            aria-describedby={undefined}
            className="border-border bg-card fixed top-1/2 left-1/2 z-50 flex max-h-[80vh] w-[calc(100vw-2rem)] max-w-2xl -translate-x-1/2 -translate-y-1/2 flex-col overflow-hidden rounded-xl border shadow-2xl"
          >
            <div className="border-border flex items-center justify-between border-b px-5 py-4">
              <Dialog.Title className="flex items-center gap-2 text-lg font-bold">
                <CircleHelp className="text-primary size-5" aria-hidden />
                Help &amp; Guide
              </Dialog.Title>
              <button
                type="button"
                aria-label="Close"
                onClick={() => setOpen(false)}
                className="hover:bg-secondary rounded-md p-1.5"
              >
                <X className="size-5" />
              </button>
            </div>
            <div className="flex min-h-0 flex-1">
              <ul className="border-border w-48 shrink-0 overflow-y-auto border-r py-2">
                {helpSections.map(({ id, title, icon: Icon }) => {
                  const active = id === section?.id;
                  const Chevron = active ? ChevronDown : ChevronRight;
                  return (
                    <li key={id}>
                      <button
                        type="button"
                        aria-current={active ? 'true' : undefined}
                        onClick={() => setSelected(id)}
                        className={`flex w-full items-center gap-2 px-3 py-2 text-left text-sm transition-colors ${
                          active
                            ? 'bg-primary/15 text-primary border-primary border-r-2'
                            : 'text-muted-foreground hover:bg-secondary hover:text-foreground'
                        }`}
                      >
                        <Icon className="size-4 shrink-0" aria-hidden />
                        <span className="flex-1">{title}</span>
                        <Chevron className="size-4 shrink-0" aria-hidden />
                      </button>
                    </li>
                  );
                })}
              </ul>
              <section
                data-testid="help-content"
                className="min-w-0 flex-1 overflow-y-auto p-5 text-sm"
              >
                {section?.content}
              </section>
            </div>
            <div className="border-border text-muted-foreground border-t px-5 py-3 text-center text-xs">
              Need more help? Contact support or ask in Global chat!
            </div>
          </Dialog.Content>
        </Dialog.Portal>
      </Dialog.Root>
    </>
  );
}
