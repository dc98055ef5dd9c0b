import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { apiClient } from '../../host/apiClient';
import { useAuthStore } from '../../state/authStore';
import { useResourceStore } from '../../state/resourceStore';
import { useUiStore } from '../../state/uiStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { RESOURCE_REFRESH_MS } from './resourceRefresh';
import { GameLayout } from './GameLayout';

// The chat panel has its own tests; here it would open a socket of its own.
vi.mock('../../features/chat/ChatPanel', () => ({ ChatPanel: () => null }));

vi.mock('../../shared/toaster', () => ({ success: vi.fn(), error: vi.fn(), toast: vi.fn() }));

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

function showFrame(path = '/game') {
  render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="*" element={<GameLayout>page</GameLayout>} />
      </Routes>
      <Where />
    </MemoryRouter>,
  );
}

/** Radix menus open on pointer down. */
function openUserMenu() {
  const trigger = screen.getByLabelText('Player menu');
  fireEvent.pointerDown(trigger, { button: 0, ctrlKey: false, pointerType: 'mouse' });
}

function choose(item: string) {
  openUserMenu();
  fireEvent.click(screen.getByRole('menuitem', { name: item }));
}

beforeEach(() => {
  localStorage.clear();
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/kingdom': ok({ kingdom: { gold: 2500000, wood: 1500, gold_per_hour: 1000 } }),
    }),
  });
  useAuthStore.setState({
    token: 't',
    user: { id: 1, username: 'zed', email: 'z@example.com', vipLevel: 0 },
    isAuthenticated: true,
  });
  useUiStore.setState({ mobileMenuOpen: false });
  // The update notice in the bar logs its start; its own tests assert those lines.
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});
afterEach(() => vi.restoreAllMocks());

describe('game frame', () => {
  it('says the connection is lost while calls get no answer, and clears it at the next answer', async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // Each poll of the strip is answered as `next` says: nothing, a refusal, or the kingdom.
    let next: 'none' | 'refusal' | 'kingdom' = 'none';
    installFakeHost({
      api_request: () => {
        if (next === 'none') throw new Error('Request failed: Could not connect to server');
        return next === 'refusal'
          ? fail('HTTP 503 Service Unavailable: {}')
          : ok({ kingdom: { gold: 10 } });
      },
    });
    const lostText = 'Connection to the game server lost — retrying';
    showFrame();
    expect((await screen.findByRole('alert')).textContent).toBe(lostText);
    // Only one notice, whatever the number of calls that went unanswered.
    await act(() => apiClient.get('/api/kingdom').catch(() => undefined));
    expect(screen.getAllByText(lostText)).toHaveLength(1);
    // The strip's own timed reload is what finds the server again: a refusal
    // is an answer too.
    next = 'refusal';
    await act(() => vi.advanceTimersByTimeAsync(RESOURCE_REFRESH_MS));
    await waitFor(() => expect(screen.queryByText(lostText)).toBeNull());
    next = 'none';
    await act(() => vi.advanceTimersByTimeAsync(RESOURCE_REFRESH_MS));
    expect(await screen.findByText(lostText)).toBeTruthy();
    next = 'kingdom';
    await act(() => vi.advanceTimersByTimeAsync(RESOURCE_REFRESH_MS));
    await waitFor(() => expect(screen.queryByText(lostText)).toBeNull());
    vi.useRealTimers();
  });

  it('shows the live resource strip from the kingdom answer', async () => {
    showFrame();
    const bar = screen.getByTestId('resource-bar');
    await waitFor(() => expect(bar.textContent).toContain('2.5M'));
    expect(bar.textContent).toContain('(+1.0K/h)');
    expect(bar.textContent).toContain('1.5K');
    expect(screen.getByTitle('Kelvaro Coins')).toBeTruthy();
  });

  it('highlights the current entry and shows the player badge', () => {
    showFrame('/kingdom');
    expect(screen.getByRole('link', { name: 'Kingdom' }).getAttribute('aria-current')).toBe('page');
    expect(screen.getByRole('link', { name: 'Map' }).getAttribute('aria-current')).toBeNull();
    expect(screen.getByLabelText('Player menu').textContent).toContain('Z');
  });

  it('opens and closes the help guide with the Help item, keeping the chosen section', async () => {
    showFrame();
    choose('Help');
    await screen.findByText('Help & Guide');
    fireEvent.click(screen.getByRole('button', { name: /Combat System/ }));
    expect(screen.getByTestId('help-content').textContent).toContain('How Combat Works');

    // The veil does not close it.
    const veil = document.querySelector('[data-state="open"].fixed.inset-0');
    expect(veil).not.toBeNull();
    fireEvent.pointerDown(veil as Element);
    fireEvent.click(veil as Element);
    expect(screen.getByText('Help & Guide')).toBeTruthy();

    choose('Help');
    await waitFor(() => expect(screen.queryByText('Help & Guide')).toBeNull());
    fireEvent.click(screen.getByTitle('Help'));
    await screen.findByText('Help & Guide');
    expect(screen.getByTestId('help-content').textContent).toContain('How Combat Works');
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    await waitFor(() => expect(screen.queryByText('Help & Guide')).toBeNull());
  });

  it('signs out from the menu, ending the server session and keeping the other stored entries', async () => {
    const host = installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': ok({ kingdom: { gold: 2500000, wood: 1500, gold_per_hour: 1000 } }),
        'POST /api/auth/logout': ok(null),
      }),
    });
    apiClient.setToken('t');
    showFrame();
    await waitFor(() => expect(useResourceStore.getState().resources.gold).toBe(2500000));
    choose('Logout');
    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/login'));
    expect(useAuthStore.getState().isAuthenticated).toBe(false);
    expect(localStorage.getItem('resources-storage')).toContain('2500000');
    expect(host.apiCalls()).toContainEqual(['POST', '/api/auth/logout', 't']);
  });

  it('leads to the settings and profile pages from the menu', async () => {
    showFrame();
    choose('Settings');
    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/settings'));
    choose('Profile');
    await waitFor(() => expect(screen.getByTestId('path').textContent).toBe('/profile'));
  });

  it('lists Alliance twice in the narrow-window menu, and either entry closes it', () => {
    showFrame();
    fireEvent.click(screen.getByLabelText('Open menu'));
    const menu = screen.getByRole('navigation', { name: 'Menu' });
    const alliance = Array.from(menu.querySelectorAll('button')).filter(
      (b) => b.textContent === 'Alliance',
    );
    expect(alliance).toHaveLength(2);
    act(() => alliance[1]?.click());
    expect(useUiStore.getState().mobileMenuOpen).toBe(false);
    expect(screen.getByTestId('path').textContent).toBe('/alliance');
  });
});
