import * as Dialog from '@radix-ui/react-dialog';
import { Loader2, X } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { success } from '../../shared/toaster';
import { changePassword } from '../../state/account';
import { failureReason } from '../../state/failure';
import { changedText, passwordFormProblem, type PasswordForm } from './passwordForm';

const EMPTY: PasswordForm = { current: '', next: '', confirm: '' };

const FIELDS: readonly [keyof PasswordForm, string, string][] = [
  ['current', 'Current password', 'current-password'],
  ['next', 'New password', 'new-password'],
  ['confirm', 'Confirm new password', 'new-password'],
];

/** "Change" on the settings page: the password changed on the server. */
export function ChangePasswordDialog() {
  const [open, setOpen] = useState(false);
  const [form, setForm] = useState<PasswordForm>(EMPTY);
  const [problem, setProblem] = useState('');
  const [sending, setSending] = useState(false);

  const openChange = (next: boolean) => {
    if (sending) return;
    setOpen(next);
    setForm(EMPTY);
    setProblem('');
  };

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (sending) return;
    const local = passwordFormProblem(form);
    setProblem(local);
    if (local) return;
    setSending(true);
    try {
      const { otherSessionsEnded } = await changePassword(form.current, form.next);
      success('Password Changed', { description: changedText(otherSessionsEnded) });
      setOpen(false);
      setForm(EMPTY);
    } catch (failure) {
      setProblem(failureReason(failure, 'The password could not be changed'));
    } finally {
      setSending(false);
    }
  }

  return (
    <Dialog.Root open={open} onOpenChange={openChange}>
      <Dialog.Trigger className="border-border hover:bg-secondary rounded-md border px-3 py-1.5 text-sm">
        Change
      </Dialog.Trigger>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/60" />
        <Dialog.Content className="bg-card border-border fixed top-1/2 left-1/2 z-50 w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-xl border p-6 shadow-2xl">
          <Dialog.Title className="text-lg font-semibold">Change Password</Dialog.Title>
          <Dialog.Description className="text-muted-foreground mt-1 text-sm">
            Your other sessions are signed out; this one stays.
          </Dialog.Description>
          <Dialog.Close
            aria-label="Close"
            className="text-muted-foreground hover:text-foreground absolute top-4 right-4"
          >
            <X aria-hidden className="size-5" />
          </Dialog.Close>
          <form onSubmit={(e) => void submit(e)} noValidate className="mt-4 space-y-3">
            {problem && (
              <p
                role="alert"
                className="border-destructive/50 bg-destructive/10 text-destructive rounded-lg border px-3 py-2 text-sm"
              >
                {problem}
              </p>
            )}
            {FIELDS.map(([key, label, autoComplete]) => (
              <label key={key} className="block text-sm font-medium">
                {label}
                <input
                  type="password"
                  autoComplete={autoComplete}
                  value={form[key]}
                  onChange={(e) => setForm((f) => ({ ...f, [key]: e.target.value }))}
                  className="bg-secondary border-border focus:ring-ring mt-1 w-full rounded-lg border px-3 py-2 text-sm font-normal focus:ring-2 focus:outline-none"
                />
              </label>
            ))}
            <button
              type="submit"
              disabled={sending}
              className="bg-primary text-primary-foreground hover:bg-primary/90 inline-flex w-full items-center justify-center gap-2 rounded-md px-4 py-2 font-medium disabled:opacity-60"
            >
              {sending && <Loader2 aria-hidden className="size-4 animate-spin" />}
              Change Password
            </button>
          </form>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
