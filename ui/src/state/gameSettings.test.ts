import { describe, expect, it } from 'vitest';
import {
  DEFAULT_SETTINGS,
  SETTINGS_KEY,
  parseSettings,
  settingsText,
  useGameSettings,
} from './gameSettings';

describe('game settings record', () => {
  it.each([
    ['nothing stored', null, DEFAULT_SETTINGS],
    ['unreadable text', '{not json', DEFAULT_SETTINGS],
    ['an array', '[1,2]', DEFAULT_SETTINGS],
    [
      'members of the wrong type and a volume out of range',
      '{"music":"yes","musicVolume":180.4,"autoCollect":true,"extra":1}',
      { ...DEFAULT_SETTINGS, musicVolume: 100, autoCollect: true },
    ],
    [
      'fullscreen and dark mode forced to their fixed values',
      '{"fullscreen":true,"darkMode":false,"lowGraphics":true}',
      { ...DEFAULT_SETTINGS, lowGraphics: true },
    ],
  ])('reads %s', (_, text, expected) => {
    expect(parseSettings(text)).toEqual(expected);
  });

  it('stores the members in their fixed order with fullscreen false and dark mode true', () => {
    const text = settingsText({
      ...DEFAULT_SETTINGS,
      music: false,
      musicVolume: 30,
      darkMode: false,
    });
    expect(text).toBe(
      '{"notifications":true,"soundEffects":true,"music":false,"musicVolume":30,"fullscreen":false,' +
        '"darkMode":true,"autoCollect":false,"showDamageNumbers":true,"showPlayerNames":true,"lowGraphics":false}',
    );
  });

  it('saves to local storage and applies at once', () => {
    const saved = useGameSettings.getState().save({ ...DEFAULT_SETTINGS, soundEffects: false });
    expect(saved).toBe(true);
    expect(JSON.parse(localStorage.getItem(SETTINGS_KEY) ?? '{}').soundEffects).toBe(false);
    expect(useGameSettings.getState().settings.soundEffects).toBe(false);
  });
});
