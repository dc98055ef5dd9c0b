import { act, render, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { Link, MemoryRouter, useLocation } from 'react-router';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes, fail, installFakeHost, ok, type FakeHost } from '../test/fakeHost';
import { AppRoutes } from './AppRoutes';
import { apiClient } from '../host/apiClient';
import {
  archetypeGuardView,
  playRedirectView,
  sessionGuardView,
  type GuardState,
} from './sessionCheck';
import { useAuthStore } from '../state/authStore';
import { startSessionRestore } from '../state/restoreSession';

// The chat panel has its own tests; here it would open a socket of its own.
vi.mock('../features/chat/ChatPanel', () => ({ ChatPanel: () => null }));

const user = { id: 1, username: 'aria', email: 'aria@example.com', vipLevel: 0 };

describe('guard decisions', () => {
  const base: GuardState = { isAuthenticated: true, checking: false };
  it.each<[string, Partial<GuardState>, string, string, string]>([
    ['signed out', { isAuthenticated: false }, 'login', 'login', 'login'],
    [
      'signed out while checking',
      { isAuthenticated: false, checking: true },
      'login',
      'login',
      'loading',
    ],
    ['checking', { checking: true }, 'loading', 'loading', 'loading'],
    ['session refused', { sessionValid: false }, 'login', 'login', 'select-archetype'],
    ['with archetype', { sessionValid: true, hasArchetype: true }, 'frame', 'game', 'game'],
    [
      'without archetype',
      { sessionValid: true, hasArchetype: false },
      'select-archetype',
      'page',
      'select-archetype',
    ],
  ])('%s', (_name, state, session, archetype, play) => {
    const s = { ...base, ...state };
    expect([sessionGuardView(s), archetypeGuardView(s), playRedirectView(s)]).toEqual([
      session,
      archetype,
      play,
    ]);
  });
});

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

/** Moves to another path from outside the routes, as a link in the page would. */
function Mover() {
  const [to, setTo] = useState('/');
  return (
    <>
      <input aria-label="to" value={to} onChange={(e) => setTo(e.target.value)} />
      <Link to={to}>go</Link>
    </>
  );
}

function show(path: string) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <AppRoutes />
      <Where />
      <Mover />
    </MemoryRouter>,
  );
}

const path = () => screen.getByTestId('path').textContent;

async function go(to: string) {
  const { fireEvent } = await import('@testing-library/react');
  fireEvent.change(screen.getByLabelText('to'), { target: { value: to } });
  fireEvent.click(screen.getByText('go'));
}

let host: FakeHost;
const signIn = () => {
  useAuthStore.setState({ token: 'tok', user, isAuthenticated: true });
  host.secret.token = 'tok';
  apiClient.setToken('tok');
};
const meCalls = () => host.apiCalls().filter(([, e]) => e === '/api/auth/me').length;

// The frame and the screens outside the game arrive as code of their own;
// have it compiled before the tests, so that their waits measure the guards.
beforeAll(async () => {
  await Promise.all([
    import('./frame/GameLayout'),
    import('../features/account/ArchetypeScreen'),
    import('../features/legal/TermsPage'),
  ]);
});

beforeEach(() => {
  localStorage.clear();
  host = installFakeHost();
  useAuthStore.setState({ token: null, user: null, isAuthenticated: false });
  apiClient.setToken(null);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('routes and guards', () => {
  it('sends a signed-out player from a game page to /login without a server call', async () => {
    show('/game');
    await waitFor(() => expect(path()).toBe('/login'));
    expect(host.apiCalls()).toEqual([]);
  });

  it.each(['/dashboard', '/forgot-password', '/nowhere/at/all'])(
    'replaces unknown %s with /login',
    async (p) => {
      show(p);
      await waitFor(() => expect(path()).toBe('/login'));
    },
  );

  // What the server answers the session check: the account (ok, malformed,
  // refused with 401, or no answer at all) and the archetype lookup (a record,
  // none, or a failure).
  type Account = 'ok' | 'malformed' | 'refused' | 'unreachable';
  type Lookup = { id: string } | null | 'fails';
  function serverAnswers(account: Account, lookup: Lookup) {
    if (account === 'unreachable') {
      host.handlers.api_request = () => {
        throw new Error('Request error: could not connect');
      };
      return;
    }
    host.handlers.api_request = apiRoutes({
      'GET /api/auth/me':
        account === 'ok'
          ? ok({ user })
          : account === 'malformed'
            ? ok({ level: 'three' })
            : fail('HTTP 401 Unauthorized: {}'),
      'GET /api/archetypes/my/archetype':
        lookup === 'fails' ? fail('HTTP 500 Internal Server Error: {}') : ok({ archetype: lookup }),
      'GET /api/archetypes': ok({ archetypes: [] }),
      'GET /api/kingdom': ok({}),
    });
  }

  it.each<[string, Account, Lookup, string]>([
    ['/kingdom', 'ok', null, '/select-archetype'],
    ['/kingdom', 'ok', 'fails', '/select-archetype'],
    // The server answered, so it accepts the session; what the answer lacks is the pages' concern.
    ['/kingdom', 'malformed', null, '/select-archetype'],
    ['/kingdom', 'refused', null, '/login'],
    ['/kingdom', 'unreachable', null, '/login'],
    ['/select-archetype', 'ok', { id: 'vanguard' }, '/game'],
    ['/select-archetype', 'ok', 'fails', '/select-archetype'],
    ['/select-archetype', 'refused', null, '/login'],
    ['/select-archetype', 'unreachable', null, '/login'],
    ['/play', 'ok', { id: 'vanguard' }, '/game'],
    ['/play', 'ok', null, '/select-archetype'],
    ['/play', 'ok', 'fails', '/select-archetype'],
    ['/play', 'refused', null, '/login'],
    // The forward goes to the archetype page, whose own check ends on /login.
    ['/play', 'unreachable', null, '/login'],
  ])(
    'routes a signed-in player from %s (account %s, archetype %o) to %s',
    async (from, account, lookup, to) => {
      // The frame's update notice announces itself; the frame's own tests assert that.
      if (to === '/game') vi.spyOn(console, 'log').mockImplementation(() => undefined);
      signIn();
      serverAnswers(account, lookup);
      show(from);
      await waitFor(() => expect(path()).toBe(to));
      if (to === '/select-archetype') {
        // Settled there: the archetype page itself is shown, with its list.
        await screen.findByRole('heading', { name: 'Choose Your Path' });
        expect(screen.queryByText('Failed to load archetypes')).toBeNull();
      }
      if (to === '/game') await screen.findByRole('banner', {}, { timeout: 4000 });
      expect(path()).toBe(to);

      if (account === 'refused') {
        // Signed out: the saved token, user and flag are gone.
        expect(useAuthStore.getState()).toMatchObject({
          token: null,
          user: null,
          isAuthenticated: false,
        });
        await waitFor(() => expect(host.secret.token).toBeNull());
      } else {
        // Any other failure keeps the stored session for the next check.
        expect(useAuthStore.getState()).toMatchObject({
          token: 'tok',
          user,
          isAuthenticated: true,
        });
        expect(host.secret.token).toBe('tok');
      }
    },
  );

  it('shows the loading screen at once for a returning player and checks once the saved token is read', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    useAuthStore.setState({ token: null, user, isAuthenticated: true });
    let answer: (token: string) => void = () => undefined;
    host.handlers.load_session_token = () => new Promise((resolve) => (answer = resolve));
    host.handlers.api_request = apiRoutes({
      'GET /api/auth/me': ok({ user }),
      'GET /api/archetypes/my/archetype': ok({ archetype: { id: 'exile' } }),
      'GET /api/kingdom': ok({}),
    });
    const restored = startSessionRestore();
    show('/game');
    expect(screen.getByLabelText('Loading')).toBeTruthy();
    await waitFor(() => expect(host.calls.map((c) => c.command)).toContain('load_session_token'));
    expect(host.apiCalls()).toEqual([]);

    answer('tok');
    await act(() => restored);
    await screen.findByRole('banner');
    expect(host.apiCalls()[0]).toEqual(['GET', '/api/auth/me', 'tok']);
    expect(path()).toBe('/game');
  });

  it('sends /play to /login when signed out', async () => {
    show('/play');
    await waitFor(() => expect(path()).toBe('/login'));
  });

  it('keeps one check and one frame across game pages, and checks again after leaving', async () => {
    const log = vi.spyOn(console, 'log').mockImplementation(() => undefined);
    // The frame's update notice announces itself once each time the frame is drawn.
    const framesDrawn = () =>
      log.mock.calls.filter(([line]) => String(line).includes('Auto-checking for updates')).length;
    signIn();
    host.handlers.api_request = apiRoutes({
      'GET /api/auth/me': ok({ user }),
      'GET /api/archetypes/my/archetype': ok({ archetype: { id: 'exile' } }),
      'GET /api/kingdom': ok({}),
      'GET /api/leaderboard?category=level': ok({ entries: [], own: null }),
    });
    show('/settings');
    const bar = await screen.findByRole('banner');
    await go('/leaderboard');
    await waitFor(() => expect(path()).toBe('/leaderboard'));
    expect(screen.getByRole('banner')).toBe(bar);
    expect(meCalls()).toBe(1);
    expect(framesDrawn()).toBe(1);

    await go('/terms');
    await screen.findByRole('heading', { name: 'Terms of Service' }, { timeout: 4000 });
    expect(screen.queryByRole('banner')).toBeNull();
    await go('/settings');
    await screen.findByRole('banner');
    expect(meCalls()).toBe(2);
    expect(framesDrawn()).toBe(2);
  });

  it('redirects a shown game page to /login at once on sign-out', async () => {
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    signIn();
    host.handlers.api_request = apiRoutes({
      'GET /api/auth/me': ok({ user }),
      'GET /api/archetypes/my/archetype': ok({ archetype: { id: 'exile' } }),
      'GET /api/kingdom': ok({}),
    });
    show('/settings');
    await screen.findByRole('banner');
    act(() => useAuthStore.getState().logout());
    await waitFor(() => expect(path()).toBe('/login'));
  });
});
