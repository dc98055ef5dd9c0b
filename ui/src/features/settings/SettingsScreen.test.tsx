import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { error, success } from '../../shared/toaster';
import {
  DEFAULT_SETTINGS,
  SETTINGS_KEY,
  parseSettings,
  useGameSettings,
} from '../../state/gameSettings';
import { SettingsScreen } from './SettingsScreen';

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
