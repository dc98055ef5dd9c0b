// Marks the document while the window is hidden or unfocused, so that the
// style sheet can rest the endless animations (spinners, pulses, glows) and
// an idle client costs next to nothing.

function update(): void {
  const idle = document.visibilityState === 'hidden' || !document.hasFocus();
  if (idle) document.documentElement.dataset.idle = '';
  else delete document.documentElement.dataset.idle;
}

/** Starts following the window's visibility and focus; returns the stop. */
export function followWindowIdle(): () => void {
  update();
  window.addEventListener('focus', update);
  window.addEventListener('blur', update);
  document.addEventListener('visibilitychange', update);
  return () => {
    window.removeEventListener('focus', update);
    window.removeEventListener('blur', update);
    document.removeEventListener('visibilitychange', update);
  };
}
