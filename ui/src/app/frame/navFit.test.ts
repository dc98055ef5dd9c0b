import { describe, expect, it } from 'vitest';
import { navMode } from './navFit';

describe('how much of the navigation the bar shows', () => {
  const widths = { withLabels: 700, iconsOnly: 300 };
  it.each([
    [900, 'labels'],
    [700, 'labels'],
    [699, 'icons'],
    [300, 'icons'],
    [299, 'menu'],
    [0, 'menu'],
  ])('with %i px of room: %s', (room, mode) => {
    expect(navMode({ room, ...widths })).toBe(mode);
  });
});
