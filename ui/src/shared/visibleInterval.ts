// Timers that poll or redraw have nothing to do while the window is hidden
// (minimised, or covered on a desktop that says so): they rest then, and a
// tick that fell due meanwhile runs as soon as the window shows again.

const hidden = () => document.visibilityState === 'hidden';

/**
 * Runs `tick` every `periodMs` while the window is visible. Returns the stop.
 * A hidden window pauses the timer; when it shows again, `tick` runs at once
 * if a whole period has passed since the last one, and the period starts anew.
 */
export function everyWhileVisible(tick: () => void, periodMs: number): () => void {
  let timer: ReturnType<typeof setInterval> | undefined;
  let last = Date.now();
  const run = () => {
    last = Date.now();
    tick();
  };
  const pause = () => {
    clearInterval(timer);
    timer = undefined;
  };
  const follow = () => {
    if (hidden()) {
      pause();
    } else if (timer === undefined) {
      if (Date.now() - last >= periodMs) run();
      timer = setInterval(run, periodMs);
    }
  };
  follow();
  document.addEventListener('visibilitychange', follow);
  return () => {
    pause();
    document.removeEventListener('visibilitychange', follow);
  };
}
