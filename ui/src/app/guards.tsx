import { Suspense, useEffect, type ReactNode } from 'react';
import { Navigate, Outlet, useLocation } from 'react-router';
import { GameLayout } from './frame/GameLayout';
import { LoadingScreen } from './LoadingScreen';
import { preloadGamePage } from './gameRoutes';
import { archetypeGuardView, playRedirectView, sessionGuardView } from './sessionCheck';
import { useSessionCheck } from './useSessionCheck';

const redirect = (to: string) => <Navigate to={to} replace />;

/**
 * The one guard of all game routes: it stays in place while the player moves
 * between game pages, so its check and the frame are kept and only the page
 * (the outlet) changes.
 */
export function SessionGuard() {
  const { pathname } = useLocation();
  useEffect(() => preloadGamePage(pathname), [pathname]);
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
          <GameLayout>
            <Outlet />
          </GameLayout>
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
