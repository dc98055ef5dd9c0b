import { useId, type ReactNode } from 'react';

interface UnavailableButtonProps {
  children: ReactNode;
  /** Why it cannot be used: its tooltip and its accessible description. */
  reason: string;
  className?: string;
}

/**
 * A control that cannot be used here, drawn dimmed. It stays focusable (it is
 * only marked disabled), so the reason reaches the keyboard and a screen reader
 * as well as the pointer's tooltip.
 */
export function UnavailableButton({ children, reason, className = '' }: UnavailableButtonProps) {
  const id = useId();
  return (
    <>
      <button
        type="button"
        aria-disabled="true"
        aria-describedby={id}
        title={reason}
        onClick={(event) => event.preventDefault()}
        className={`cursor-not-allowed opacity-50 ${className}`}
      >
        {children}
      </button>
      <span id={id} hidden>
        {reason}
      </span>
    </>
  );
}
