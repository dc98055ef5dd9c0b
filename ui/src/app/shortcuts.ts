// The keyboard shortcuts of the game frame, as the help guide lists them:
// Enter opens the chat and focuses its input, Esc closes what is open, C
// collects the kingdom's resources. (The arrow keys belong to the world map.)
// No shortcut fires while the player types in a field, or where the key
// already means something: on a focused control, in a menu, in a dialog.

export type Shortcut = 'chat' | 'close' | 'collect';

const TEXT_INPUTS = new Set([
  'text',
  'search',
  'email',
  'password',
  'url',
  'tel',
  'number',
  'date',
  'datetime-local',
  'month',
  'week',
  'time',
]);

/** The player is typing into this element: keys are text, not commands. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  if (
    target.isContentEditable ||
    target.closest('[contenteditable]:not([contenteditable="false"])')
  )
    return true;
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLInputElement) return TEXT_INPUTS.has(target.type.toLowerCase());
  return false;
}

// Enter activates a focused control; letters pick items in menus and lists.
const OWNS_KEYS =
  'button, a[href], summary, [role="button"], [role="link"], [role="tab"], [role="switch"], ' +
  '[role="checkbox"], [role="slider"], [role="menu"], [role="menuitem"], [role="listbox"], ' +
  '[role="dialog"], [role="alertdialog"]';

function ownsKeys(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(OWNS_KEYS) !== null;
}

/** The shortcut a key press asks for, or null when it is not one here. */
export function shortcutFor(event: KeyboardEvent): Shortcut | null {
  if (event.defaultPrevented || event.isComposing) return null;
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  if (isTypingTarget(event.target)) return null;
  if (event.key === 'Escape') return 'close';
  if (event.repeat || ownsKeys(event.target)) return null;
  if (event.key === 'Enter' && !event.shiftKey) return 'chat';
  if (event.key === 'c' || event.key === 'C') return 'collect';
  return null;
}
