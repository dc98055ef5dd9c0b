import * as Dialog from '@radix-ui/react-dialog';
import { Loader2 } from 'lucide-react';
import { useState, type FormEvent } from 'react';
import { success } from '../../shared/toaster';
import { changePassword } from '../../state/account';
import { failureReason } from '../../state/failure';
import { changedText, passwordFormProblem, type PasswordForm } from './passwordForm';
import { FormDialog } from '../../shared/FormDialog';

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
      <FormDialog
        title="Change Password"
        description="Your other sessions are signed out; this one stays."
      >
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
      </FormDialog>
    </Dialog.Root>
  );
}
