import { useEffect } from 'react';
import { collectNow } from '../../shared/collectNow';
import { useUiStore } from '../../state/uiStore';
import { shortcutFor } from '../shortcuts';

/**
 * Closes what the frame itself keeps open (the menu on narrow windows, a
 * modal of the UI store); dialogs of the Radix kit close on Esc by themselves.
 * True when something was closed.
 */
export function closeOpenPanels(): boolean {
  const ui = useUiStore.getState();
  let closed = false;
  if (ui.mobileMenuOpen) {
    ui.toggleMobileMenu();
    closed = true;
  }
  if (ui.activeModal !== null) {
    ui.setActiveModal(null);
    closed = true;
  }
  return closed;
}

/** The frame's keyboard shortcuts, while a game page is shown. */
export function useShortcuts(): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      switch (shortcutFor(event)) {
        case 'chat':
          event.preventDefault();
          useUiStore.getState().requestChatFocus();
          break;
        case 'close':
          if (closeOpenPanels()) event.preventDefault();
          break;
        case 'collect':
          event.preventDefault();
          void collectNow();
          break;
        default:
          break;
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
