import { useSyncExternalStore } from 'react';

/** Device pixels per CSS pixel now; 1 where the page has no window. */
export const devicePixelRatio = (): number =>
  (typeof window !== 'undefined' && window.devicePixelRatio) || 1;

/**
 * Calls `onChange` once the ratio differs from what it is now: a window moved
 * to a monitor of another scale, or the desktop's scale changed. A media query
 * for the present resolution stops matching then; it is asked anew each time.
 */
function subscribe(onChange: () => void): () => void {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return () => {};
  let query: MediaQueryList | null = null;
  const watch = () => {
    query?.removeEventListener('change', changed);
    query = window.matchMedia(`(resolution: ${devicePixelRatio()}dppx)`);
    query.addEventListener('change', changed);
  };
  const changed = () => {
    watch();
    onChange();
  };
  watch();
  return () => query?.removeEventListener('change', changed);
}

/**
 * The device pixel ratio, followed as it changes, so that canvases backed at
 * it are drawn again at the new density instead of being stretched.
 */
export function useDevicePixelRatio(): number {
  return useSyncExternalStore(subscribe, devicePixelRatio, () => 1);
}
