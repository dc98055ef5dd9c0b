import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { followWindowIdle } from './app/windowIdle';
import { restoreSession } from './state/restoreSession';
import './index.css';

// The persisted stores restore themselves from local storage as they load; the
// session token comes from the host and must be in place before the first
// screen calls the server, so drawing waits for it.
followWindowIdle();
const root = document.getElementById('root');
if (root) {
  void restoreSession()
    .catch((error: unknown) => console.error('Session restore failed:', error))
    .then(() =>
      createRoot(root).render(
        <StrictMode>
          <App />
        </StrictMode>,
      ),
    );
}
