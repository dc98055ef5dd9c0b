// Code that fails to arrive (a page's chunk missing from the embedded files)
// shows the error card, never an empty window.
import { render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { apiRoutes, installFakeHost, ok } from '../test/fakeHost';
import { apiClient } from '../host/apiClient';
import { useAuthStore } from '../state/authStore';
import { AppRoutes } from './AppRoutes';
import { ErrorBoundary } from './ErrorBoundary';

// The test runner reports a failing factory in words of its own; what
// matters is that the card, not an empty window, is what the player gets.
vi.mock('../features/legal/TermsPage', () => {
  throw new Error('Importing a module script failed.');
});
vi.mock('../features/kingdom/KingdomScreen', () => {
  throw new Error('Importing a module script failed.');
});

const user = { id: 1, username: 'aria', email: 'aria@example.com', vipLevel: 0 };

beforeEach(() => {
  localStorage.clear();
  const host = installFakeHost();
  host.handlers.api_request = apiRoutes({
    'GET /api/auth/me': ok({ user }),
    'GET /api/archetypes/my/archetype': ok({ archetype: { id: 'vanguard' } }),
  });
  useAuthStore.setState({ token: 'tok', user, isAuthenticated: true });
  apiClient.setToken('tok');
});
afterEach(() => vi.restoreAllMocks());

it.each(['/terms', '/kingdom'])(
  'shows the error card when the code of %s cannot be loaded',
  async (path) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'log').mockImplementation(() => undefined);
    render(
      <ErrorBoundary>
        <MemoryRouter initialEntries={[path]}>
          <AppRoutes />
        </MemoryRouter>
      </ErrorBoundary>,
    );
    expect(await screen.findByText('Something went wrong', {}, { timeout: 5000 })).toBeTruthy();
    expect(screen.getByText('Try Again')).toBeTruthy();
    expect(error.mock.calls.some((c) => c[0] === 'ErrorBoundary caught an error:')).toBe(true);
  },
);
