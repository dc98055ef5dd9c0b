import { useLayoutEffect, useRef } from 'react';

/**
 * Gives the focus back to the control that opened a dialog once it closes.
 * Our dialogs open from state rather than from a trigger element of their own,
 * so the dialog library has no trigger to return to and the focus would fall
 * to the page's body: pass the result as the dialog content's
 * `onCloseAutoFocus`.
 */
export function useReturnFocus(open: boolean): (event: Event) => void {
  const opener = useRef<HTMLElement | null>(null);
  // A layout effect runs before the dialog moves the focus into itself, so
  // the element focused here is the one the player acted on.
  useLayoutEffect(() => {
    if (open) {
      const active = document.activeElement;
      opener.current = active instanceof HTMLElement && active !== document.body ? active : null;
    }
  }, [open]);
  return (event: Event) => {
    const target = opener.current;
    opener.current = null;
    if (target?.isConnected) {
      event.preventDefault();
      target.focus();
    }
  };
}
