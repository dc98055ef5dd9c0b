import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { listen } from '../../host/bridge';
import { onBuildingsFinished, type FinishedBuilding } from '../../state/buildingWatch';
import { tellPlayer } from '../../shared/desktopNotice';
import { playSound } from '../../shared/sound/soundPlayer';

export const NOTICE_ACTIVATED_EVENT = 'notification-activated';

/** The desktop notice for buildings that finished together. */
export function finishedNotice(finished: FinishedBuilding[]): { title: string; body: string } {
  const lines = finished.map((b) =>
    b.level <= 1 ? `${b.name} is built.` : `${b.name} reached level ${b.level}.`,
  );
  return {
    title: finished.length === 1 ? 'Building complete' : `${finished.length} buildings complete`,
    body: lines.join('\n'),
  };
}

/**
 * While the frame is shown: finished buildings sound and, in the background,
 * raise a desktop notice; activating one of our notices shows its page.
 */
export function useDesktopNotices(): void {
  const navigate = useNavigate();

  useEffect(
    () =>
      onBuildingsFinished((finished) => {
        playSound('complete');
        void tellPlayer({ ...finishedNotice(finished), route: '/kingdom' });
      }),
    [],
  );

  useEffect(() => {
    let stop: (() => void) | undefined;
    let gone = false;
    listen<{ route?: unknown }>(NOTICE_ACTIVATED_EVENT, ({ payload }) => {
      const route = payload?.route;
      window.focus();
      // Only a path of the page; the host checks this as well.
      if (typeof route === 'string' && route.startsWith('/') && !route.startsWith('//')) {
        void navigate(route);
      }
    })
      .then((unlisten) => {
        if (gone) unlisten();
        else stop = unlisten;
      })
      .catch((reason: unknown) => console.warn('Notice activations not followed:', reason));
    return () => {
      gone = true;
      stop?.();
    };
  }, [navigate]);
}
