// The load of a page that reads its data itself: once after the first drawing,
// and again whenever the page asks (a Refresh button, the reload after an
// order). The spinner is up from the first drawing until the read has shown
// its answer, and again during each reload.

import { useCallback, useEffect, useState } from 'react';

/**
 * `fetchAndShow` reads and shows the answer, or the page's fallback on a
 * failure; it never throws. A new function starts a new first load, so pass
 * a stable one (useCallback).
 */
export function usePageLoad(fetchAndShow: () => Promise<void>): {
  loading: boolean;
  reload: () => void;
} {
  const [loading, setLoading] = useState(true);

  const run = useCallback(async () => {
    try {
      await fetchAndShow();
    } finally {
      setLoading(false);
    }
  }, [fetchAndShow]);

  const reload = useCallback(() => {
    setLoading(true);
    void run();
  }, [run]);

  useEffect(() => {
    // Started once the page is drawn; its answer arrives after this effect anyway.
    void Promise.resolve().then(run);
  }, [run]);

  return { loading, reload };
}
