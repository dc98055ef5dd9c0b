import { Suspense, useEffect, type ReactNode } from 'react';
import { Navigate, Outlet, useLocation } from 'react-router';
import { LoadingScreen } from './LoadingScreen';
import { lazyPage, preloadGamePage } from './gameRoutes';
import { archetypeGuardView, playRedirectView, sessionGuardView } from './sessionCheck';
import { useSessionCheck } from './useSessionCheck';

const redirect = (to: string) => <Navigate to={to} replace />;

// The game frame (top bar, menus, help guide, update notice) is not needed by
// the public screens, so its code arrives with the first game page.
const frame = lazyPage(() => import('./frame/GameLayout').then((m) => m.GameLayout));

/**
 * The one guard of all game routes: it stays in place while the player moves
 * between game pages, so its check and the frame are kept and only the page
 * (the outlet) changes.
 */
export function SessionGuard() {
  const { pathname } = useLocation();
  useEffect(() => {
    frame.preload();
    preloadGamePage(pathname);
  }, [pathname]);
  const view = sessionGuardView(useSessionCheck('session'));
  switch (view) {
    case 'login':
      return redirect('/login');
    case 'loading':
      return <LoadingScreen />;
    case 'frame':
      return (
        // The frame waits for the first page's code, so that both start
        // together and share their first requests; later page changes are
        // transitions that keep the current page until the next one is ready.
        <Suspense fallback={<LoadingScreen />}>
          <frame.Page>
            <Outlet />
          </frame.Page>
        </Suspense>
      );
    case 'select-archetype':
      return redirect('/select-archetype');
  }
}

export function ArchetypeGuard({ children }: { children: ReactNode }) {
  const view = archetypeGuardView(useSessionCheck('archetype'));
  switch (view) {
    case 'login':
      return redirect('/login');
    case 'loading':
      return <LoadingScreen />;
    case 'game':
      return redirect('/game');
    case 'page':
      return children;
  }
}

export function PlayRedirect() {
  const view = playRedirectView(useSessionCheck('play'));
  if (view === 'loading') return <LoadingScreen />;
  return redirect(`/${view}`);
}
