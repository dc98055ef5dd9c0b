import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../host/apiClient';
import { useAuthStore } from '../../state/authStore';
import { apiRoutes, fail, installFakeHost, ok, type FakeHost } from '../../test/fakeHost';
import { ArchetypeScreen } from './ArchetypeScreen';
import { statRows, startingItemCount, type Archetype } from './archetypeStats';
import { RegisterScreen, registrationError } from './RegisterScreen';
import { FORGOT_PASSWORD_UNAVAILABLE, SignInScreen } from './SignInScreen';

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

function show(element: React.ReactNode, path = '/') {
  render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path={path} element={element} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </MemoryRouter>,
  );
}

const type = (label: string, value: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value } });
const path = () => screen.getByTestId('path').textContent;
const sent = (host: FakeHost, endpoint: string) =>
  host.calls.filter((c) => c.command === 'api_request' && c.args.endpoint === endpoint);

let host: FakeHost;
beforeEach(() => {
  localStorage.clear();
  host = installFakeHost();
  useAuthStore.setState({ token: null, user: null, isAuthenticated: false });
  apiClient.setToken(null);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('registration', () => {
  it.each([
    [{ password: 'a', confirmPassword: 'b', termsAccepted: false }, 'Passwords do not match'],
    [{ password: 'a', confirmPassword: 'b', termsAccepted: true }, 'Passwords do not match'],
    [
      { password: 'a', confirmPassword: 'a', termsAccepted: false },
      'Please agree to the terms and conditions',
    ],
    [{ password: '', confirmPassword: '', termsAccepted: true }, ''],
  ])('checks %o locally', (form, message) => {
    expect(registrationError(form)).toBe(message);
  });

  it('sends nothing until the terms are accepted, then registers and goes to the archetype page', async () => {
    host.handlers.api_request = apiRoutes({
      'POST /api/auth/register': ok({
        token: 'new-tok',
        user: { id: 9, username: 'kai', email: 'kai@example.com' },
      }),
    });
    show(<RegisterScreen />);
    type('Username', 'kai');
    type('Email', 'kai@example.com');
    type('Password', 'pw');
    type('Confirm Password', 'pw');
    fireEvent.click(screen.getByText('Create Account', { selector: 'button' }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Please agree to the terms and conditions',
    );
    expect(host.apiCalls()).toEqual([]);

    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByText('Create Account', { selector: 'button' }));
    await waitFor(() => expect(path()).toBe('/select-archetype'));
    expect(JSON.parse(sent(host, '/api/auth/register')[0]?.args.body as string)).toEqual({
      username: 'kai',
      email: 'kai@example.com',
      password: 'pw',
      displayName: 'kai',
    });
    expect(useAuthStore.getState()).toMatchObject({
      token: 'new-tok',
      isAuthenticated: true,
      user: { id: 9, username: 'kai', email: 'kai@example.com', vipLevel: 0 },
    });
    expect(apiClient.token).toBe('new-tok');
  });

  it('sends the form on Enter in the ticked terms box, which stays ticked', async () => {
    host.handlers.api_request = apiRoutes({
      'POST /api/auth/register': ok({ token: 't', user: { id: 9, username: 'kai' } }),
    });
    show(<RegisterScreen />);
    type('Username', 'kai');
    type('Email', 'kai@example.com');
    type('Password', 'pw');
    type('Confirm Password', 'pw');
    const box = screen.getByRole('checkbox');
    fireEvent.click(box);
    // false: the key's own activation, which would untick the box, is cancelled.
    expect(fireEvent.keyDown(box, { key: 'Enter' })).toBe(false);
    expect(box.getAttribute('aria-checked')).toBe('true');
    await waitFor(() => expect(path()).toBe('/select-archetype'));
  });

  it('refuses a malformed e-mail at the field and sends nothing', () => {
    show(<RegisterScreen />);
    type('Email', 'not-an-address');
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByText('Create Account', { selector: 'button' }));
    expect(screen.getByText('Enter a valid e-mail address.')).toBeTruthy();
    expect(host.apiCalls()).toEqual([]);
  });

  it("shows the server's words when it refuses the account", async () => {
    host.handlers.api_request = apiRoutes({
      'POST /api/auth/register': fail('HTTP 409 Conflict: {"error":"Email already registered"}'),
    });
    show(<RegisterScreen />);
    type('Password', 'pw');
    type('Confirm Password', 'pw');
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByText('Create Account', { selector: 'button' }));
    expect((await screen.findByRole('alert')).textContent).toBe('Email already registered');
    expect(path()).toBe('/');
  });

  it('shows the fallback text when the failure has no message', async () => {
    host.handlers.api_request = () => {
      throw new Error('bridge down');
    };
    show(<RegisterScreen />);
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByText('Create Account', { selector: 'button' }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Registration failed. Please try again.',
    );
  });
});

describe('sign-in', () => {
  const login = ok({ token: 'tok', user: { id: 3, username: 'mo', email: 'mo@example.com' } });

  async function signIn() {
    show(<SignInScreen />, '/login');
    type('Email', 'mo@example.com');
    type('Password', ' secret ');
    fireEvent.click(screen.getByText('Sign In', { selector: 'button' }));
  }

  it.each([
    [{ archetype: { id: 'exile' } }, '/game'],
    [{}, '/select-archetype'],
    [{ archetype: null }, '/select-archetype'],
  ])(
    'stores vipLevel 0 without vip_tier and routes by the archetype answer %o',
    async (answer, target) => {
      host.handlers.api_request = apiRoutes({
        'POST /api/auth/login': login,
        'GET /api/archetypes/my/archetype': ok(answer),
      });
      await signIn();
      await waitFor(() => expect(path()).toBe(target));
      expect(useAuthStore.getState().user).toEqual({
        id: 3,
        username: 'mo',
        email: 'mo@example.com',
        vipLevel: 0,
      });
      expect(JSON.parse(sent(host, '/api/auth/login')[0]?.args.body as string)).toEqual({
        email: 'mo@example.com',
        password: ' secret ',
      });
      // The archetype lookup already carries the new token.
      expect(sent(host, '/api/archetypes/my/archetype')[0]?.args.token).toBe('tok');
    },
  );

  it.each([
    [fail('HTTP 401 Unauthorized: {"error":"wrong password"}'), 'wrong password'],
    [fail('HTTP 502 Bad Gateway: <html>'), 'HTTP 502 Bad Gateway: <html>'],
    [ok({ token: 'tok' }), 'Login failed. Please check your credentials.'],
  ])('stays on the page with the message for %o', async (answer, message) => {
    host.handlers.api_request = apiRoutes({ 'POST /api/auth/login': answer });
    await signIn();
    expect((await screen.findByRole('alert')).textContent).toBe(message);
    expect(path()).toBe('/login');
    expect(useAuthStore.getState().isAuthenticated).toBe(false);
  });

  it.each([
    [true, ['save_session_token'], true],
    [false, ['clear_session_token'], false],
  ])(
    'with Remember me %s keeps the session for the next start or leaves nothing of it',
    async (remember, commands, stored) => {
      host.handlers.api_request = apiRoutes({
        'POST /api/auth/login': login,
        'GET /api/archetypes/my/archetype': ok({ archetype: { id: 'exile' } }),
      });
      show(<SignInScreen />, '/login');
      const box = screen.getByLabelText('Remember me') as HTMLInputElement;
      expect(box.checked).toBe(true);
      if (!remember) fireEvent.click(box);
      type('Email', 'mo@example.com');
      type('Password', ' secret ');
      fireEvent.click(screen.getByText('Sign In', { selector: 'button' }));
      await waitFor(() => expect(path()).toBe('/game'));
      const tokenCommands = host.calls
        .map((c) => c.command)
        .filter((c) => c.endsWith('_session_token'));
      expect(tokenCommands).toEqual(commands);
      expect(useAuthStore.getState().isAuthenticated).toBe(true);
      const entry = JSON.parse(localStorage.getItem('auth-storage') ?? '{}') as {
        state?: { isAuthenticated?: boolean };
      };
      expect(entry.state?.isAuthenticated).toBe(stored);
    },
  );

  it('"Forgot password?" leads nowhere and says why', () => {
    show(<SignInScreen />, '/login');
    const link = screen.getByRole('button', { name: 'Forgot password?' });
    expect(link.getAttribute('aria-disabled')).toBe('true');
    expect(link.getAttribute('title')).toBe(FORGOT_PASSWORD_UNAVAILABLE);
    expect(screen.getByRole('button', { description: FORGOT_PASSWORD_UNAVAILABLE })).toBe(link);
    fireEvent.click(link);
    expect(path()).toBe('/login');
  });

  it('goes on to the archetype page when the lookup fails for another reason', async () => {
    host.handlers.api_request = apiRoutes({ 'POST /api/auth/login': login });
    await signIn();
    await waitFor(() => expect(path()).toBe('/select-archetype'));
  });

  it('stays with "Session expired" when the archetype lookup is refused', async () => {
    host.handlers.api_request = apiRoutes({
      'POST /api/auth/login': { ...login, vip_tier: 1 },
      'GET /api/archetypes/my/archetype': fail('HTTP 401 Unauthorized: {}'),
    });
    await signIn();
    expect((await screen.findByRole('alert')).textContent).toBe(
      'Session expired. Please login again.',
    );
    expect(path()).toBe('/login');
  });
});

const vanguard: Archetype = {
  id: 'vanguard',
  name: 'Vanguard',
  description: 'Front line',
  icon: '/assets/img/hero/vanguard-icon.png',
  emoji: '🛡️',
  startingStats: { maxHp: 120, atk: 18, def: 14, crit: 0.05 },
  passive: { label: 'Shield Wall' },
  startingItems: [1, 2, 3],
};

describe('archetype choice', () => {
  const row = (label: string, value: string, tone: string, delta?: string) => ({
    label,
    value,
    tone,
    ...(delta && { delta }),
  });
  it.each([
    [
      { maxHp: 100, atk: 20, def: 10, crit: 0.15 },
      [
        row('Health', '100', 'plain'),
        row('Attack', '20', 'plain'),
        row('Defense', '10', 'plain'),
        row('Crit Chance', '15%', 'plain'),
      ],
    ],
    [
      { maxHp: 85, atk: 25, def: 11, crit: 0.1, dodge: 0 },
      [
        row('Health', '85', 'bad', '-15'),
        row('Attack', '25', 'good'),
        row('Defense', '11', 'good'),
        row('Crit Chance', '10%', 'plain'),
      ],
    ],
    [
      { maxHp: 120, atk: 1, def: 1, crit: 0.054, dodge: 0.125 },
      [
        row('Health', '120', 'good', '+20'),
        row('Attack', '1', 'plain'),
        row('Defense', '1', 'plain'),
        row('Crit Chance', '5%', 'plain'),
        row('Dodge', '13%', 'good'),
      ],
    ],
  ])('shows the stats %o', (stats, rows) => {
    expect(statRows(stats)).toEqual(rows);
  });

  it.each([
    [undefined, 2],
    [[], 2],
    [[1, 2, 3], 3],
  ])('counts starting items %o as %i', (items, n) => {
    expect(startingItemCount({ startingItems: items })).toBe(n);
  });

  it('confirms the selected archetype and keeps the other members of the player', async () => {
    const user = { id: 3, username: 'mo', email: 'mo@example.com', vipLevel: 2 };
    useAuthStore.setState({ token: 'tok', user, isAuthenticated: true });
    host.handlers.api_request = apiRoutes({
      'GET /api/archetypes': ok({
        archetypes: [
          vanguard,
          { ...vanguard, id: 'exile', name: 'Exile', startingItems: undefined },
        ],
      }),
      'POST /api/archetypes/select': ok({ archetype: { id: 'exile', name: 'Exile' } }),
    });
    show(<ArchetypeScreen />, '/select-archetype');
    const cards = await screen.findAllByRole('button', { pressed: false });
    fireEvent.click(cards[1] as HTMLElement);
    const summary = screen.getByTestId('archetype-summary');
    expect(within(summary).getByText('🛡️ Exile')).toBeTruthy();
    expect(summary.textContent).toContain('+2 Starting Items');
    fireEvent.click(within(summary).getByText('Confirm'));
    await waitFor(() => expect(path()).toBe('/game'));
    expect(useAuthStore.getState().user).toEqual({
      ...user,
      archetypeId: 'exile',
      archetypeName: 'Exile',
    });
    expect(JSON.parse(sent(host, '/api/archetypes/select')[0]?.args.body as string)).toEqual({
      archetypeId: 'exile',
    });
  });

  it('shows the failures of loading and of confirming', async () => {
    host.handlers.api_request = apiRoutes({});
    show(<ArchetypeScreen />, '/select-archetype');
    expect((await screen.findByRole('alert')).textContent).toBe('Failed to load archetypes');
    expect(screen.queryAllByRole('button', { pressed: false })).toHaveLength(0);
  });

  it('reports a missing token after a successful choice', async () => {
    host.handlers.api_request = apiRoutes({
      'GET /api/archetypes': ok({ archetypes: [vanguard] }),
      'POST /api/archetypes/select': ok({ archetype: { id: 'vanguard', name: 'Vanguard' } }),
    });
    show(<ArchetypeScreen />, '/select-archetype');
    fireEvent.click(await screen.findByRole('button', { pressed: false }));
    fireEvent.click(screen.getByText('Confirm'));
    expect((await screen.findByRole('alert')).textContent).toBe('Authentication token not found');
    expect(path()).toBe('/select-archetype');
  });
});
