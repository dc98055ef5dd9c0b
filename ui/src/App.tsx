import { HashRouter } from 'react-router';
import { AppRoutes } from './core/AppRoutes';
import { ErrorBoundary } from './core/ErrorBoundary';
import { Toaster } from './layout/Toaster';

/** The root view: the routes inside the error boundary, and the toasts. */
export function App() {
  return (
    <>
      <ErrorBoundary>
        <HashRouter>
          <AppRoutes />
        </HashRouter>
      </ErrorBoundary>
      <Toaster />
    </>
  );
}
