// The checks the password form makes before it asks the server, which checks
// again (the current password, and the same length rules as registration).

export interface PasswordForm {
  current: string;
  next: string;
  confirm: string;
}

export const MIN_PASSWORD = 8;
export const MAX_PASSWORD = 256;

/** The reason the form cannot be sent yet, or '' when it can. */
export function passwordFormProblem(form: PasswordForm): string {
  if (!form.current) return 'Enter your current password';
  const bytes = new TextEncoder().encode(form.next).length;
  if (bytes < MIN_PASSWORD) return `The new password must be at least ${MIN_PASSWORD} characters`;
  if (bytes > MAX_PASSWORD) return `The new password must be at most ${MAX_PASSWORD} characters`;
  if (form.next === form.current) return 'The new password must differ from the current one';
  if (form.next !== form.confirm) return 'Passwords do not match';
  return '';
}

/** What the player is told after the change. */
export function changedText(otherSessionsEnded: number): string {
  if (otherSessionsEnded === 0) return 'Your password was changed. You stay signed in here.';
  const sessions =
    otherSessionsEnded === 1 ? '1 other session' : `${otherSessionsEnded} other sessions`;
  return `Your password was changed and ${sessions} signed out. You stay signed in here.`;
}
