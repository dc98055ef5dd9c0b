import { HashRouter } from 'react-router';
import { AppRoutes } from './AppRoutes';
import { ErrorBoundary } from './ErrorBoundary';
import { useStartReport } from './useStartReport';
import { useTokenNotKeptNotice } from './useTokenNotKeptNotice';
import { Toaster } from '../shared/Toaster';

/** The root view: the routes inside the error boundary, and the toasts. */
export function App() {
  useTokenNotKeptNotice();
  useStartReport();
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
