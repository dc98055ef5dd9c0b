// Every route opens on the real binary, signed in: each page's code arrives
// from the embedded files and the page shows its heading. A chunk missing
// from the executable shows the error card instead, and fails here.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { FORWARDS, ROUTES } from './routes.js';
import { go, hash, openGameAs, waitForHash } from './ui.js';

/** The page's main heading once nothing is loading any more; the error card counts as a failure. */
async function pageHeading(driver, route) {
  return waitFor(
    async () => {
      const card = await driver.findElements(
        By.xpath('//h1[normalize-space()="Something went wrong"]'),
      );
      if (card.length > 0) {
        const message = await driver.findElement(By.css('[role="alert"]')).getText();
        throw new Error(`error card on ${route}: ${message}`);
      }
      const busy = await driver.findElements(By.css('[aria-busy="true"]'));
      if (busy.length > 0) return undefined;
      const headings = await driver.findElements(By.css('h1'));
      for (const heading of headings) {
        // textContent, not the rendered text: WebKit's driver gives '' for a clipped
        // (truncated) heading such as the kingdom's name.
        const text = ((await heading.getAttribute('textContent')) ?? '').trim();
        if (text) return text;
      }
      return undefined;
    },
    { timeoutMs: 20000, what: `a heading on ${route}` },
  );
}

describe('every route', () => {
  const journey = useJourney({ server: true });

  test('opens signed in and shows its heading', async () => {
    const player = await registerPlayer(journey.server, 'Wanderer');
    const { driver } = await journey.launch({ label: 'routes' });
    await openGameAs(driver, player);

    const shown = {};
    for (const route of ROUTES) {
      await go(driver, route);
      await waitForHash(driver, `#${FORWARDS[route] ?? route}`);
      shown[route] = await pageHeading(driver, route).catch((error) => `FAILED: ${error.message}`);
      assert.equal(await hash(driver), `#${FORWARDS[route] ?? route}`, `still on ${route}`);
    }
    const failed = Object.entries(shown).filter(([, heading]) => heading.startsWith('FAILED'));
    assert.deepEqual(failed, []);
    assert.equal(shown['/'], 'Kelvaro');
    assert.equal(shown['/terms'], 'Terms of Service');
    assert.equal(shown['/privacy'], 'Privacy Policy');
  });
});
