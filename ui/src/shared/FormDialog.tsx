import * as Dialog from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import type { ReactNode } from 'react';

interface FormDialogProps {
  title: string;
  description: ReactNode;
  /** Where the focus goes once the dialog closes (see `useReturnFocus`). */
  onCloseAutoFocus?: (event: Event) => void;
  children: ReactNode;
}

/**
 * The frame of a small dialog holding one form: overlay, card, title,
 * description and the close button. Goes inside the dialog's `Dialog.Root`.
 */
export function FormDialog({ title, description, onCloseAutoFocus, children }: FormDialogProps) {
  return (
    <Dialog.Portal>
      <Dialog.Overlay className="fixed inset-0 z-50 bg-black/60" />
      <Dialog.Content
        onCloseAutoFocus={onCloseAutoFocus}
        className="bg-card border-border fixed top-1/2 left-1/2 z-50 w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-xl border p-6 shadow-2xl"
      >
        <Dialog.Title className="text-lg font-semibold">{title}</Dialog.Title>
        <Dialog.Description className="text-muted-foreground mt-1 text-sm">
          {description}
        </Dialog.Description>
        <Dialog.Close
          aria-label="Close"
          className="text-muted-foreground hover:text-foreground absolute top-4 right-4"
        >
          <X aria-hidden className="size-5" />
        </Dialog.Close>
        {children}
      </Dialog.Content>
    </Dialog.Portal>
  );
}
