import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { error, success } from '../../shared/toaster';
import {
  DEFAULT_SETTINGS,
  SETTINGS_KEY,
  parseSettings,
  useGameSettings,
} from '../../state/gameSettings';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { SettingsScreen, TWO_FACTOR_UNAVAILABLE } from './SettingsScreen';

vi.mock('../../shared/toaster', () => ({ success: vi.fn(), error: vi.fn() }));

beforeEach(() => {
  localStorage.clear();
  useGameSettings.setState({ settings: { ...DEFAULT_SETTINGS } });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.mocked(success).mockClear();
  vi.mocked(error).mockClear();
});

const show = () =>
  render(
    <MemoryRouter>
      <SettingsScreen />
    </MemoryRouter>,
  );
// Found by their labels rather than by role: much cheaper for the DOM stand-in.
const switchOf = (name: string) => screen.getByLabelText(name);
const checked = (name: string) => switchOf(name).getAttribute('aria-checked');
const toggle = (name: string) => fireEvent.click(switchOf(name));
const volume = () => screen.queryByLabelText('Music Volume') as HTMLInputElement | null;
const save = () => fireEvent.click(screen.getByText('Save Settings'));

it('saves the whole record as text, music off keeping its last volume', () => {
  show();
  fireEvent.change(volume() as HTMLInputElement, { target: { value: '73' } });
  expect(screen.getByText('73%')).toBeTruthy();
  toggle('Background Music');
  expect(volume()).toBeNull();
  toggle('Low Graphics Mode');
  toggle('Enable Notifications');
  expect(switchOf('Dark Mode').hasAttribute('disabled')).toBe(true);
  save();

  expect(localStorage.getItem(SETTINGS_KEY)).toBe(
    '{"notifications":false,"soundEffects":true,"music":false,"musicVolume":73,' +
      '"fullscreen":false,"darkMode":true,"autoCollect":false,"showDamageNumbers":true,' +
      '"showPlayerNames":true,"lowGraphics":true}',
  );
  expect(success).toHaveBeenCalledWith('Settings Saved', {
    description: 'Your preferences have been updated.',
  });
});

it('opens with the stored record', () => {
  localStorage.setItem(
    SETTINGS_KEY,
    JSON.stringify({ ...DEFAULT_SETTINGS, music: false, musicVolume: 73, lowGraphics: true }),
  );
  useGameSettings.setState({ settings: parseSettings(localStorage.getItem(SETTINGS_KEY)) });
  show();
  expect(checked('Background Music')).toBe('false');
  expect(checked('Low Graphics Mode')).toBe('true');
  toggle('Background Music');
  expect(volume()?.value).toBe('73');
});

it('drops unsaved changes on leaving, and keeps them on the page when storage refuses', () => {
  show();
  toggle('Sound Effects');
  cleanup();
  show();
  expect(checked('Sound Effects')).toBe('true');

  vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
    throw new DOMException('full', 'QuotaExceededError');
  });
  toggle('Sound Effects');
  save();
  expect(success).not.toHaveBeenCalled();
  expect(error).toHaveBeenCalledWith('Settings Not Saved', expect.anything());
  expect(checked('Sound Effects')).toBe('false');
  expect(localStorage.getItem(SETTINGS_KEY)).toBeNull();
});

it('changes the password on the server and says how many other sessions ended', async () => {
  const host = installFakeHost({
    api_request: apiRoutes({
      'POST /api/auth/password': (args: Record<string, unknown>) =>
        (JSON.parse(String(args.body)) as { currentPassword: string }).currentPassword ===
        'old secret'
          ? ok({ success: true, otherSessionsEnded: 2 })
          : fail('HTTP 403 Forbidden: {"error":"Current password is incorrect"}'),
    }),
  });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  show();
  fireEvent.click(screen.getByRole('button', { name: 'Change' }));
  const dialog = await screen.findByRole('dialog', { name: 'Change Password' });
  const fill = (label: string, value: string) =>
    fireEvent.change(within(dialog).getByLabelText(label), { target: { value } });
  const send = () =>
    fireEvent.click(within(dialog).getByRole('button', { name: 'Change Password' }));

  // Checked here first: nothing is sent for a short or unconfirmed password.
  fill('Current password', 'guess secret');
  fill('New password', 'short');
  send();
  expect(within(dialog).getByRole('alert').textContent).toBe(
    'The new password must be at least 8 characters',
  );
  fill('New password', 'new secret');
  fill('Confirm new password', 'new secrets');
  send();
  expect(within(dialog).getByRole('alert').textContent).toBe('Passwords do not match');
  expect(host.calls.filter((c) => c.command === 'api_request')).toHaveLength(0);

  fill('Confirm new password', 'new secret');
  send();
  expect(await within(dialog).findByText('Current password is incorrect')).toBeTruthy();
  expect(success).not.toHaveBeenCalled();

  fill('Current password', 'old secret');
  send();
  await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
  expect(success).toHaveBeenCalledWith('Password Changed', {
    description:
      'Your password was changed and 2 other sessions signed out. You stay signed in here.',
  });
});

it('two-factor "Enable" is shown unavailable, with the reason', () => {
  show();
  const enable = screen.getByRole('button', {
    name: 'Enable',
    description: TWO_FACTOR_UNAVAILABLE,
  });
  expect(enable.getAttribute('aria-disabled')).toBe('true');
  expect(enable.getAttribute('title')).toBe(TWO_FACTOR_UNAVAILABLE);
});
