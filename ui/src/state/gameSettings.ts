// The player's preferences: one record under "kelvaro_settings", written by the
// settings page and read by whatever a preference governs (sounds, notifications,
// auto-collect, the low-graphics theme, …). The record outlives restarts and
// sign-outs. Pages that read a preference subscribe to `useGameSettings`, so a
// saved change applies at once.

import { create } from 'zustand';
import { usableLocalStorage } from './storage';

export const SETTINGS_KEY = 'kelvaro_settings';

export interface GameSettings {
  notifications: boolean;
  soundEffects: boolean;
  music: boolean;
  musicVolume: number;
  fullscreen: boolean;
  darkMode: boolean;
  autoCollect: boolean;
  showDamageNumbers: boolean;
  showPlayerNames: boolean;
  lowGraphics: boolean;
}

/** The defaults, in the order the members are stored. */
export const DEFAULT_SETTINGS: Readonly<GameSettings> = Object.freeze({
  notifications: true,
  soundEffects: true,
  music: true,
  musicVolume: 50,
  fullscreen: false,
  darkMode: true,
  autoCollect: false,
  showDamageNumbers: true,
  showPlayerNames: true,
  lowGraphics: false,
});

const clampVolume = (value: number) => Math.min(100, Math.max(0, Math.round(value)));

/**
 * A record from stored JSON text: members of the wrong type take their defaults,
 * unknown members are dropped, and `fullscreen` / `darkMode` are always false / true.
 */
export function parseSettings(text: string | null): GameSettings {
  let stored: Record<string, unknown> = {};
  try {
    const value: unknown = text === null ? {} : JSON.parse(text);
    if (value && typeof value === 'object' && !Array.isArray(value)) {
      stored = value as Record<string, unknown>;
    }
  } catch {
    // An unreadable record counts as none.
  }
  const settings = { ...DEFAULT_SETTINGS };
  for (const key of Object.keys(DEFAULT_SETTINGS) as (keyof GameSettings)[]) {
    const value = stored[key];
    if (key === 'musicVolume') {
      if (typeof value === 'number' && Number.isFinite(value))
        settings.musicVolume = clampVolume(value);
    } else if (typeof value === 'boolean') {
      settings[key] = value;
    }
  }
  settings.fullscreen = false;
  settings.darkMode = true;
  return settings;
}

/** The JSON text stored for a record, members in their fixed order. */
export function settingsText(settings: GameSettings): string {
  const ordered = {} as GameSettings;
  for (const key of Object.keys(DEFAULT_SETTINGS) as (keyof GameSettings)[]) {
    (ordered as unknown as Record<string, unknown>)[key] = settings[key];
  }
  ordered.fullscreen = false;
  ordered.darkMode = true;
  return JSON.stringify(ordered);
}

function readStored(): GameSettings {
  return parseSettings(usableLocalStorage()?.getItem(SETTINGS_KEY) ?? null);
}

export interface GameSettingsState {
  settings: GameSettings;
  /**
   * Stores the record and applies it. False when local storage refused the write
   * (the record then applies for this run only).
   */
  save(settings: GameSettings): boolean;
}

export const useGameSettings = create<GameSettingsState>()((set) => ({
  settings: readStored(),
  save: (settings) => {
    const text = settingsText(settings);
    const applied = parseSettings(text);
    set({ settings: applied });
    try {
      const storage = usableLocalStorage();
      if (!storage) return false;
      storage.setItem(SETTINGS_KEY, text);
      return true;
    } catch {
      return false;
    }
  },
}));
