import { Suspense, type ReactNode } from 'react';
import { Navigate, Outlet } from 'react-router';
import { GameLayout } from './frame/GameLayout';
import { LoadingScreen } from './LoadingScreen';
import { PageLoading } from './PageLoading';
import { archetypeGuardView, playRedirectView, sessionGuardView } from './sessionCheck';
import { useSessionCheck } from './useSessionCheck';

const redirect = (to: string) => <Navigate to={to} replace />;

/**
 * The one guard of all game routes: it stays in place while the player moves
 * between game pages, so its check and the frame are kept and only the page
 * (the outlet) changes.
 */
export function SessionGuard() {
  const view = sessionGuardView(useSessionCheck('session'));
  switch (view) {
    case 'login':
      return redirect('/login');
    case 'loading':
      return <LoadingScreen />;
    case 'frame':
      return (
        <GameLayout>
          <Suspense fallback={<PageLoading />}>
            <Outlet />
          </Suspense>
        </GameLayout>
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
