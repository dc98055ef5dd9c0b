import { Castle, Eye, EyeOff, type LucideIcon } from 'lucide-react';
import type { InputHTMLAttributes, ReactNode } from 'react';

/** The full-window backdrop of the account pages: gradient and a faint hero picture. */
export function AccountBackdrop({ children }: { children: ReactNode }) {
  return (
    <div className="bg-game-gradient relative flex min-h-screen flex-col overflow-hidden">
      <div
        aria-hidden
        className="pointer-events-none absolute inset-0 bg-cover bg-center opacity-15"
        style={{ backgroundImage: "url('./images/hero-bg.jpg')" }}
      />
      {/* The content stands in the middle of the window, however tall it is. */}
      <main className="relative z-10 flex flex-1 flex-col items-center justify-center px-4 py-10">
        {children}
      </main>
    </div>
  );
}

/** The centred form card under the castle emblem. */
export function AuthCard({
  title,
  subtitle,
  children,
}: {
  title: string;
  subtitle: string;
  children: ReactNode;
}) {
  return (
    <AccountBackdrop>
      <div className="w-full max-w-md">
        <div className="mb-6 flex flex-col items-center text-center">
          <div className="border-primary/40 bg-card/70 shadow-primary/20 mb-4 rounded-2xl border p-3 shadow-lg">
            <Castle className="text-primary size-10" aria-hidden />
          </div>
          <h1 className="text-3xl font-bold">{title}</h1>
          <p className="text-muted-foreground mt-1">{subtitle}</p>
        </div>
        <div className="border-border bg-card/95 rounded-xl border p-6 shadow-2xl">{children}</div>
      </div>
    </AccountBackdrop>
  );
}

export function ErrorBox({ message }: { message: string }) {
  if (!message) return null;
  return (
    <div
      role="alert"
      className="border-destructive/50 bg-destructive/10 text-destructive mb-4 rounded-lg border px-3 py-2 text-sm"
    >
      {message}
    </div>
  );
}

interface FieldProps extends InputHTMLAttributes<HTMLInputElement> {
  id: string;
  label: string;
  icon: LucideIcon;
  hint?: string;
  trailing?: ReactNode;
}

/** A labelled input with a leading icon, an optional trailing button and a hint under it. */
export function Field({ id, label, icon: Icon, hint, trailing, ...input }: FieldProps) {
  return (
    <div className="mb-4">
      <label htmlFor={id} className="mb-1.5 block text-sm font-medium">
        {label}
      </label>
      <div className="relative">
        <Icon
          className="text-muted-foreground pointer-events-none absolute top-1/2 left-3 size-4 -translate-y-1/2"
          aria-hidden
        />
        <input
          id={id}
          aria-invalid={hint ? true : undefined}
          aria-describedby={hint ? `${id}-hint` : undefined}
          className={`bg-background/60 placeholder:text-muted-foreground focus:border-primary w-full rounded-lg border py-2.5 pl-10 text-sm outline-none ${
            trailing ? 'pr-10' : 'pr-3'
          } ${hint ? 'border-destructive' : 'border-input'}`}
          {...input}
        />
        {trailing && <div className="absolute top-1/2 right-2 -translate-y-1/2">{trailing}</div>}
      </div>
      {hint && (
        <p id={`${id}-hint`} className="text-destructive mt-1 text-xs">
          {hint}
        </p>
      )}
    </div>
  );
}

/** The eye button at the end of a password field that shows or hides what was typed. */
export function PasswordToggle({
  shown,
  onToggle,
  what,
}: {
  shown: boolean;
  onToggle: () => void;
  what: string;
}) {
  return (
    <button
      type="button"
      aria-label={shown ? `Hide ${what}` : `Show ${what}`}
      onClick={onToggle}
      className="text-muted-foreground hover:text-foreground p-1"
    >
      {shown ? <EyeOff className="size-4" /> : <Eye className="size-4" />}
    </button>
  );
}

export const submitClass =
  'bg-primary text-primary-foreground hover:bg-primary/90 flex w-full items-center justify-center gap-2 rounded-lg py-2.5 font-semibold transition-colors disabled:cursor-not-allowed disabled:opacity-60';
