// The display preferences that apply to the whole document: Low Graphics Mode
// marks the root element, and the theme's style sheet turns animations,
// transitions, glows and blurs off under that mark (and under the desktop's
// reduced-motion preference).

import { useGameSettings } from '../state/gameSettings';

export const LOW_GRAPHICS_ATTRIBUTE = 'data-low-graphics';

export function applyDisplaySettings(lowGraphics: boolean): void {
  document.documentElement.toggleAttribute(LOW_GRAPHICS_ATTRIBUTE, lowGraphics);
}

/** Applies the stored preferences now and every saved change after; returns the stop. */
export function followDisplaySettings(): () => void {
  applyDisplaySettings(useGameSettings.getState().settings.lowGraphics);
  return useGameSettings.subscribe((s) => applyDisplaySettings(s.settings.lowGraphics));
}
