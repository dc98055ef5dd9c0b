import { render } from '@testing-library/react';
import { HashRouter } from 'react-router';
import { afterEach, describe, expect, it } from 'vitest';
import { LandingScreen } from '../../features/landing/LandingScreen';
import { AUTH_STORAGE_KEY, useAuthStore } from '../../state/authStore';
import { LoadingScreen } from '../LoadingScreen';
import { firstScreenScript, firstScreensMarkup } from './render';

const stored = (isAuthenticated: boolean, username?: string) =>
  JSON.stringify({ state: { isAuthenticated, user: username ? { username } : null }, version: 0 });

afterEach(() => {
  localStorage.clear();
  location.hash = '';
  document.documentElement.removeAttribute('data-first');
  document.documentElement.style.removeProperty('--first-name');
  useAuthStore.setState({ isAuthenticated: false, user: null });
});

describe('the document script that picks the first screen', () => {
  it.each<[string, string, string | null, string | null, string]>([
    ['a new player at the start', '', null, 'landing', ''],
    ['a new player at "/"', '#/', null, 'landing', ''],
    ['a returning player at the start', '', stored(true, 'Ann "Kay"'), 'returning', 'Ann "Kay"'],
    ['a signed-out entry', '', stored(false, 'Ann'), 'landing', ''],
    ['a damaged entry', '', '{not json', 'landing', ''],
    ['a game page, signed in', '#/kingdom', stored(true, 'Ann'), 'loading', ''],
    ['a game page with a query, signed in', '#/map?x=1', stored(true, 'Ann'), 'loading', ''],
    ['the archetype page, signed in', '#/select-archetype', stored(true, 'Ann'), 'loading', ''],
    ['a game page, signed out', '#/kingdom', null, null, ''],
    ['sign-in, signed in', '#/login', stored(true, 'Ann'), null, ''],
    ['an unknown path, signed in', '#/dashboard', stored(true, 'Ann'), null, ''],
  ])('%s', (_, hash, entry, screen, name) => {
    location.hash = hash;
    if (entry !== null) localStorage.setItem(AUTH_STORAGE_KEY, entry);
    new Function(firstScreenScript())();
    const root = document.documentElement;
    expect(root.getAttribute('data-first')).toBe(screen);
    const css = root.style.getPropertyValue('--first-name');
    // The name as a CSS string whose escapes give back the name.
    const shown = css
      ? css
          .slice(1, -1)
          .replace(/\\([0-9a-f]+) /g, (_m, hex: string) => String.fromCodePoint(parseInt(hex, 16)))
      : '';
    expect(shown).toBe(name);
    if (css) expect(css).not.toMatch(/^".*[^\\]".+"$/);
  });
});

describe("the document's first screens", () => {
  const screens = () => {
    const holder = document.createElement('div');
    holder.innerHTML = firstScreensMarkup();
    const pick = (name: string) => {
      const el = holder.querySelector(`[data-first-screen="${name}"]`);
      el?.removeAttribute('data-first-screen');
      return el?.outerHTML;
    };
    return { landing: pick('landing'), returning: pick('returning'), loading: pick('loading') };
  };

  it('are the markup the interface draws first, so taking over changes nothing on the screen', () => {
    const first = screens();
    const drawn = (screen: React.ReactNode) =>
      render(<HashRouter>{screen}</HashRouter>).container.innerHTML;
    expect(first.landing).toBe(drawn(<LandingScreen />));
    expect(first.loading).toBe(drawn(<LoadingScreen />));
    useAuthStore.setState({
      isAuthenticated: true,
      user: { id: 1, username: 'Ann', email: '', vipLevel: 0 },
    });
    // The returning player's name comes from the document's style: the text around it is the same.
    expect(first.returning?.replace('<span data-first-name=""></span>', 'Ann')).toBe(
      drawn(<LandingScreen />),
    );
  });
});
