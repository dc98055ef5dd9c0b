import { fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { beforeEach, describe, expect, it } from 'vitest';
import { SignInScreen } from '../features/account/SignInScreen';
import { LandingScreen } from '../features/landing/LandingScreen';
import { useAuthStore } from '../state/authStore';
import { installFakeHost } from '../test/fakeHost';

function Where() {
  return <output data-testid="path">{useLocation().pathname}</output>;
}

function show(page: ReactNode, at: string) {
  render(
    <MemoryRouter initialEntries={[at]}>
      <Routes>
        <Route path={at} element={page} />
        <Route path="*" element={null} />
      </Routes>
      <Where />
    </MemoryRouter>,
  );
}

const pages: [string, ReactNode, string][] = [
  ['the landing page', <LandingScreen key="landing" />, '/'],
  ['the sign-in page', <SignInScreen key="sign-in" />, '/login'],
];

beforeEach(() => {
  localStorage.clear();
  installFakeHost();
});

describe('the way back for a returning player', () => {
  it.each(pages)('%s offers "Continue as" for a stored session, to /play', (_name, page, at) => {
    useAuthStore.setState({
      token: 't',
      user: { id: 1, username: 'mo', email: 'mo@example.com', vipLevel: 0 },
      isAuthenticated: true,
    });
    show(page, at);
    fireEvent.click(screen.getByRole('link', { name: 'Continue as mo' }));
    expect(screen.getByTestId('path').textContent).toBe('/play');
  });

  it.each(pages)('%s offers nothing more without a session', (_name, page, at) => {
    useAuthStore.setState({ token: null, user: null, isAuthenticated: false });
    show(page, at);
    expect(screen.queryByRole('link', { name: /Continue as/ })).toBeNull();
  });
});
