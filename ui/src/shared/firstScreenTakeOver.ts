// The interface draws its first screen over the document's own copy of it
// (the same markup): the copy's entrance animations have been running since
// the document was parsed, and the interface's would start again from the
// beginning, a visible dip in the landing page's glows. Their start times are
// taken from the copy before the interface's first render and given to the
// same elements of the interface's screen, so the animations run on unbroken.

import { useLayoutEffect, type RefObject } from 'react';

let carried: (number | null)[] | null = null;

const animated = (root: Element): Element[] => [...root.querySelectorAll('[class*="animate-"]')];

/** Notes the shown first screen's animations; called once, before the interface's first render. */
export function rememberFirstScreen(doc: Document = document): void {
  const shown = [...doc.querySelectorAll('[data-first-screen]')].find(
    (el) => el.getClientRects().length > 0,
  );
  if (!shown || typeof shown.getAnimations !== 'function') return;
  carried = animated(shown).map((el) => {
    const start = el.getAnimations()[0]?.startTime;
    return typeof start === 'number' ? start : null;
  });
}

/** Continues the document's first-screen animations on this screen, the first time one is drawn. */
export function useFirstScreenAnimations(ref: RefObject<Element | null>): void {
  useLayoutEffect(() => {
    const times = carried;
    carried = null;
    const root = ref.current;
    if (!times || !root || typeof root.getAnimations !== 'function') return;
    animated(root).forEach((el, i) => {
      const start = times[i];
      if (start === null || start === undefined) return;
      for (const animation of el.getAnimations()) animation.startTime = start;
    });
  }, [ref]);
}
