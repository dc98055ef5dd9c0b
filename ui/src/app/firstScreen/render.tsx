// Build time only: the markup of the screens the document can show before the
// interface's script runs, rendered from the interface's own components so
// that the first frame and the interface's first frame are the same, and the
// script that picks one of them.

import type { ReactNode } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter } from 'react-router';
import { LandingScreen } from '../../features/landing/LandingScreen';
import { AUTH_STORAGE_KEY } from '../../state/authStore';
import { gameRoutes } from '../gameRoutes';
import { LoadingScreen } from '../LoadingScreen';
import { chooseFirstScreen, cssString } from './chooseFirstScreen';

const NAME_MARK = '\u0001name\u0001';

/** The paths whose guard shows the loading screen while it checks a stored session. */
export const guardedPaths = (): string[] => [
  ...gameRoutes.map((r) => r.path),
  '/play',
  '/select-archetype',
];

/** A screen's markup as the interface draws it, its links as the interface's router writes them. */
function markup(screen: ReactNode, name: string): string {
  return renderToStaticMarkup(<MemoryRouter>{screen}</MemoryRouter>)
    .replace(/href="\/([^"]*)"/g, 'href="#/$1"')
    .replace(/^<(\w+)/, `<$1 data-first-screen="${name}"`);
}

/** The three first screens, each hidden until the document's script picks it. */
export function firstScreensMarkup(): string {
  const landing = markup(<LandingScreen />, 'landing');
  let returning = markup(<LandingScreen returning={NAME_MARK} />, 'returning');
  if (!returning.includes(NAME_MARK)) throw new Error('the returning player page shows no name');
  returning = returning.replace(NAME_MARK, '<span data-first-name></span>');
  return landing + returning + markup(<LoadingScreen />, 'loading');
}

/** Rules that show the picked screen; everything else of their look is the interface's stylesheet. */
export const FIRST_SCREEN_STYLE =
  '[data-first-screen]{display:none}' +
  'html[data-first=landing] [data-first-screen=landing],' +
  'html[data-first=returning] [data-first-screen=returning],' +
  'html[data-first=loading] [data-first-screen=loading]{display:flex}' +
  '[data-first-name]::before{content:var(--first-name)}';

/** The classic script that picks the first screen, run before the document's body is parsed. */
export function firstScreenScript(): string {
  return `// Picks the screen shown before the interface's script runs.
(function () {
  var chooseFirstScreen = ${chooseFirstScreen.toString()};
  var cssString = ${cssString.toString()};
  var stored = null;
  try { stored = localStorage.getItem(${JSON.stringify(AUTH_STORAGE_KEY)}); } catch (e) {}
  var chosen = chooseFirstScreen(location.hash, stored, ${JSON.stringify(guardedPaths())});
  var root = document.documentElement;
  if (chosen.screen) root.setAttribute('data-first', chosen.screen);
  if (chosen.name) root.style.setProperty('--first-name', cssString(chosen.name));
})();
`;
}
