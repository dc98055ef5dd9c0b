// How much of the main navigation the top bar can show. The bar gives the
// navigation what the brand and the right-hand group (resource strip, update
// notice, player menu) leave; the navigation shows its labels when they fit,
// its icons alone when only those fit (the names stay for screen readers and
// as tooltips), and otherwise folds into the menu button.

import { useLayoutEffect, useState, type RefObject } from 'react';

export type NavMode = 'labels' | 'icons' | 'menu';

/** The widths, in pixels, of the room and of the navigation drawn both ways. */
export interface NavWidths {
  room: number;
  withLabels: number;
  iconsOnly: number;
}

export function navMode({ room, withLabels, iconsOnly }: NavWidths): NavMode {
  if (room >= withLabels) return 'labels';
  if (room >= iconsOnly) return 'icons';
  return 'menu';
}

/**
 * Follows the room (the element at `roomRef`, which takes what the bar leaves)
 * and the natural widths of the navigation (the two hidden measuring rows) as
 * fonts load and numbers change. Where nothing can be measured (no
 * ResizeObserver) the labels are shown.
 */
export function useNavFit(
  roomRef: RefObject<HTMLElement | null>,
  labelsRef: RefObject<HTMLElement | null>,
  iconsRef: RefObject<HTMLElement | null>,
): NavMode {
  const [mode, setMode] = useState<NavMode>('labels');
  useLayoutEffect(() => {
    const room = roomRef.current;
    const labels = labelsRef.current;
    const icons = iconsRef.current;
    if (!room || !labels || !icons || typeof ResizeObserver === 'undefined') return;
    const measure = () =>
      setMode(
        navMode({
          room: room.clientWidth,
          withLabels: labels.scrollWidth,
          iconsOnly: icons.scrollWidth,
        }),
      );
    const observer = new ResizeObserver(measure);
    for (const element of [room, labels, icons]) observer.observe(element);
    measure();
    return () => observer.disconnect();
  }, [roomRef, labelsRef, iconsRef]);
  return mode;
}
