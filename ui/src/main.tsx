import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { followDisplaySettings } from './app/displaySettings';
import { followWindowIdle } from './app/windowIdle';
import { startSoundPlayer } from './shared/sound/soundPlayer';
import { restoreSession } from './state/restoreSession';
import './index.css';

// The persisted stores restore themselves from local storage as they load; the
// session token comes from the host and must be in place before the first
// screen calls the server, so drawing waits for it.
followWindowIdle();
followDisplaySettings();
startSoundPlayer();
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
