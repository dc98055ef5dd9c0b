import { useEffect } from 'react';
import { reportInterfaceLoaded } from '../host/updater';
import { warning } from '../shared/toaster';

export const ROLLED_BACK_TITLE = 'Update rolled back';

/**
 * Once the interface has loaded, tells the host that this start is good; if
 * an update could not start and Kelvaro went back to this version, says so.
 */
export function useStartReport(report: typeof reportInterfaceLoaded = reportInterfaceLoaded): void {
  useEffect(() => {
    report()
      .then((notice) => {
        if (notice) warning(ROLLED_BACK_TITLE, { description: notice });
      })
      .catch((reason: unknown) => console.warn('[Start] could not report the start:', reason));
  }, [report]);
}
