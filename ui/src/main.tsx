import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { followDisplaySettings } from './app/displaySettings';
import { followWindowIdle } from './app/windowIdle';
import { startSoundPlayer } from './shared/sound/soundPlayer';
import { startSessionRestore } from './state/restoreSession';
import { rememberFirstScreen } from './shared/firstScreenTakeOver';
import './index.css';

// The persisted stores restore themselves from local storage as they load.
// The session token comes from the host's secret storage, which may be slow to
// answer: the first screen is drawn without waiting for it, and the guards
// (which need the token for their server calls) wait behind their loading screen.
followWindowIdle();
followDisplaySettings();
startSoundPlayer();
void startSessionRestore();
const root = document.getElementById('root');
if (root) {
  // The document already shows the first screen; the interface draws the same over it.
  rememberFirstScreen();
  createRoot(root).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
