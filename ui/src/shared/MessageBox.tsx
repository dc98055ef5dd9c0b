import * as Dialog from '@radix-ui/react-dialog';
import { CircleAlert } from 'lucide-react';
import { useReturnFocus } from './returnFocus';

export interface MessageBoxProps {
  /** The text shown; no box while null. */
  message: string | null;
  onClose(): void;
}

/** A modal box telling the player why an order failed; it stays until dismissed. */
export function MessageBox({ message, onClose }: MessageBoxProps) {
  const returnFocus = useReturnFocus(message !== null);
  return (
    <Dialog.Root open={message !== null} onOpenChange={(open) => !open && onClose()}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-[60] bg-black/60" />
        <Dialog.Content
          onCloseAutoFocus={returnFocus}
          role="alertdialog"
          aria-describedby={undefined}
          className="border-destructive/50 bg-card fixed top-1/2 left-1/2 z-[60] w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-xl border p-5 shadow-2xl"
        >
          <div className="flex items-start gap-3">
            <CircleAlert className="text-destructive mt-0.5 size-5 shrink-0" aria-hidden />
            <Dialog.Title className="text-sm leading-relaxed break-words whitespace-pre-wrap">
              {message}
            </Dialog.Title>
          </div>
          <div className="mt-5 flex justify-end">
            <Dialog.Close className="bg-primary text-primary-foreground hover:bg-primary/90 rounded-md px-5 py-1.5 text-sm font-semibold">
              OK
            </Dialog.Close>
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
