// The window on a desktop scaled to 200 %: the page is laid out in logical
// pixels as at 100 % and drawn with two device pixels to each, the world
// map's canvases are backed at that density, and the minimum size holds in
// logical pixels. Runs on the display server the suite runs on.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { artifactsDir, registerPlayer, screenshot, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { go, openGameAs } from './ui.js';

/** Width and height of a PNG, from its header. */
function pngSize(base64) {
  const bytes = Buffer.from(base64, 'base64');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** Keeps a screenshot to look at when KELVARO_E2E_SHOTS is set. */
function keepShot(name, base64) {
  if (!process.env.KELVARO_E2E_SHOTS) return;
  const dir = path.join(artifactsDir, 'screens');
  mkdirSync(dir, { recursive: true });
  writeFileSync(path.join(dir, `${name}.png`), Buffer.from(base64, 'base64'));
}

/** Every canvas of the page (at least `count`) is backed by two device pixels to each CSS pixel. */
async function expectSharpCanvases(driver, count, what) {
  const densities = await waitFor(
    async () => {
      const found = await driver.executeScript(
        `return [...document.querySelectorAll('canvas')].map((c) => ({
           label: c.getAttribute('aria-label') || c.parentElement?.dataset.testid || 'canvas',
           across: c.width / c.getBoundingClientRect().width,
           down: c.height / c.getBoundingClientRect().height,
         }));`,
      );
      return found.length >= count && found.every((c) => c.across > 0) ? found : null;
    },
    { what },
  );
  for (const canvas of densities) {
    assert.ok(
      Math.abs(canvas.across - 2) < 0.02 && Math.abs(canvas.down - 2) < 0.02,
      `${canvas.label}: ${canvas.across} x ${canvas.down} device pixels per CSS pixel`,
    );
  }
}

describe('the window at 200 %', () => {
  const journey = useJourney({ server: true, display: { scale: 2 } });

  test('lays out in logical pixels, draws at device pixels and keeps its minimum size', async () => {
    const { driver } = await journey.launch();
    const kind = journey.display.kind;
    await driver.wait(until.elementLocated(By.xpath("//h1[normalize-space()='Kelvaro']")), 20000);
    const page = await driver.executeScript(
      'return { dpr: window.devicePixelRatio, width: window.innerWidth, height: window.innerHeight };',
    );
    // The same 1400 x 900 logical window as at 100 %, not half or twice that.
    assert.deepEqual(page, { dpr: 2, width: 1400, height: 900 });
    const landing = await screenshot(driver);
    assert.deepEqual(pngSize(landing), { width: 2800, height: 1800 });
    keepShot(`${kind}-scale2-landing`, landing);

    const player = await registerPlayer(journey.server, 'Sharpsight');
    await openGameAs(driver, player);
    await expectSharpCanvases(driver, 1, 'the dashboard’s mini map');
    keepShot(`${kind}-scale2-dashboard`, await screenshot(driver));
    await go(driver, '/map');
    // Asked of the page: the map's terrain canvases come and go as it draws, and one
    // found as an element may be gone before the driver can hand it over.
    await driver.wait(
      () =>
        driver.executeScript(
          'return document.querySelector(\'[data-testid="map-area"] canvas\') !== null',
        ),
      20000,
    );
    await expectSharpCanvases(driver, 3, 'the map and mini map canvases');
    keepShot(`${kind}-scale2-map`, await screenshot(driver));

    // Asked for less than the minimum, the window stays at 1200 x 700 logical pixels.
    await driver.manage().window().setRect({ width: 900, height: 500 });
    await waitFor(
      async () =>
        (await driver.executeScript('return window.innerWidth + "x" + window.innerHeight;')) ===
        '1200x700',
      { what: 'the window to stop at its minimum size' },
    );
  });
});
