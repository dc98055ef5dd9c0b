// What a player sees and can reach, in the real window: axe-core finds no
// serious or critical fault on any route or open dialog; the update card lies
// inside the window and its Close button closes it; at 1200×800 and 1400×900
// no two items of the top bar overlap while an update is ready; and a
// returning player gets from the landing page into the game with one click.
// With the chat panel open (as it starts), no control of any game page lies
// under it at 1200×800 or 1400×900.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { registerPlayer, storeSession, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { FORWARDS, ROUTES } from './routes.js';
import { byText, go, interfaceDrawn, openGameAs, playerMenu, waitForHash } from './ui.js';

const require = createRequire(import.meta.url);
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.KELVARO_BUILD_DIR ?? path.join(root, 'build');
const NEW_VERSION = '9.0.0';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** The page after its loads and fade-ins: no loading screen, no spinner of a first load. */
async function settle(driver) {
  await waitFor(
    async () =>
      (await driver.findElements(By.css('[aria-busy="true"], [aria-label^="Loading"]'))).length ===
      0,
    { timeoutMs: 15000, what: 'the page to finish loading' },
  );
  // Fade-ins are staggered (a long list takes a couple of seconds to appear
  // whole); wait for every animation that ends, then a beat for late renders.
  await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const ending = document
      .getAnimations()
      .filter((a) => Number.isFinite(a.effect?.getComputedTiming().endTime ?? Infinity));
    Promise.race([
      Promise.allSettled(ending.map((a) => a.finished)),
      new Promise((resolve) => setTimeout(resolve, 10000)),
    ]).then(() => done());
  `);
  await sleep(500);
}

/**
 * axe-core's serious and critical violations on the page as it stands, one
 * line each. The check that a name contains the visible text is switched on.
 */
async function auditPage(driver) {
  const loaded = await driver.executeScript('return typeof window.axe === "object";');
  if (!loaded) await driver.executeScript(axeSource);
  const violations = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.axe
      .run(document, {
        resultTypes: ['violations'],
        rules: { 'label-content-name-mismatch': { enabled: true } },
      })
      .then(
        (r) => done(r.violations.map((v) => ({
          id: v.id, impact: v.impact,
          targets: v.nodes.map((n) => n.target.join(' ') + ' ' + (n.failureSummary || '').split('\\n').slice(1, 2).join('')),
        }))),
        (e) => done([{ id: 'axe-error', impact: 'critical', targets: [String(e)] }]),
      );`);
  return violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id} (${v.impact}): ${v.targets.slice(0, 4).join(' | ')}`);
}

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stderr}`);
  return result.stdout;
}

/** Boxes of the top bar's visible items, in page pixels. */
const barItems = (driver) =>
  driver.executeScript(`
    const header = document.querySelector('header');
    const parts = [
      ...header.querySelectorAll('a[aria-label="Kelvaro"], nav[aria-label="Main"] a, [data-testid="resource-bar"], button'),
    ];
    return parts
      .map((el) => ({ el, r: el.getBoundingClientRect(), s: getComputedStyle(el) }))
      .filter(({ r, s }) => r.width > 0 && r.height > 0 && s.visibility !== 'hidden')
      .filter(({ el }) => !el.closest('[data-testid="resource-bar"]') || el.matches('[data-testid="resource-bar"]'))
      .map(({ el, r }) => ({
        name: el.getAttribute('aria-label') || el.getAttribute('title') || el.textContent.trim(),
        left: r.left, right: r.right, top: r.top, bottom: r.bottom,
      }));`);

function overlaps(items) {
  const found = [];
  for (let i = 0; i < items.length; i++) {
    for (let j = i + 1; j < items.length; j++) {
      const a = items[i];
      const b = items[j];
      if (
        a.left < b.right - 0.5 &&
        b.left < a.right - 0.5 &&
        a.top < b.bottom &&
        b.top < a.bottom
      ) {
        found.push(`${a.name} [${a.left}, ${a.right}] / ${b.name} [${b.left}, ${b.right}]`);
      }
    }
  }
  return found;
}

/**
 * Writes figures into the resource strip as a long-time player's would read
 * (the next reload puts the real ones back), and lets the layout follow.
 */
async function stripFigures(driver, amount, perHour) {
  await driver.executeScript(
    `for (const item of document.querySelectorAll('[data-testid="resource-bar"] [title]')) {
       const [figure, rate] = item.querySelectorAll('span');
       if (figure) figure.textContent = arguments[0];
       if (rate) rate.textContent = '(' + arguments[1] + ')';
     }`,
    amount,
    perHour,
  );
  await sleep(300);
}

async function resize(driver, width, height) {
  await driver.manage().window().setRect({ width, height });
  await waitFor(
    async () =>
      (await driver.executeScript('return [innerWidth, innerHeight];')).join('x') ===
      `${width}x${height}`,
    { timeoutMs: 10000, what: `the window at ${width}×${height}` },
  );
  await sleep(500);
}

/**
 * The visible controls of the page, outside the chat panel, whose middle the
 * open chat panel takes: what a click there would reach instead of them.
 */
const controlsUnderChat = (driver) =>
  driver.executeScript(`
    const chat = document.querySelector('[data-chat-panel]');
    if (!chat) return ['the chat panel is not open'];
    const controls = document.querySelectorAll(
      'button, a[href], input, select, textarea, [role="button"], [role="tab"], [role="switch"], [role="checkbox"], [role="slider"]',
    );
    const under = [];
    for (const el of controls) {
      if (chat.contains(el)) continue;
      const r = el.getBoundingClientRect();
      if (r.width === 0 || r.height === 0 || getComputedStyle(el).visibility === 'hidden') continue;
      const x = r.left + r.width / 2;
      const y = r.top + r.height / 2;
      if (x < 0 || y < 0 || x >= innerWidth || y >= innerHeight) continue;
      const hit = document.elementFromPoint(x, y);
      if (hit && chat.contains(hit)) {
        const name = (el.getAttribute('aria-label') || el.textContent || el.tagName).trim().slice(0, 40);
        under.push(name + ' at ' + Math.round(x) + ',' + Math.round(y));
      }
    }
    return under;`);

describe('what a player sees', { timeout: 600000 }, () => {
  const journey = useJourney();
  let work;
  let keyHex;
  let keySecret;

  before(() => {
    work = mkdtempSync(path.join(os.tmpdir(), 'kelvaro-e2e-view-'));
    keySecret = path.join(work, 'secret.hex');
    const keyPublic = path.join(work, 'public.hex');
    run(path.join(buildDir, 'tools/kelvaro-sign'), ['keygen', keySecret, keyPublic]);
    keyHex = readFileSync(keyPublic, 'utf8').trim();
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  test('axe-core finds no serious or critical fault on any route or open dialog, and no control lies under the open chat panel', async () => {
    await journey.startServer();
    const player = await registerPlayer(journey.server, 'Auditor');
    const { driver } = await journey.launch({ label: 'audit' });
    await openGameAs(driver, player);

    const faults = [];
    // A toast or menu still fading in or out is drawn half transparent for a moment,
    // which reads as low contrast: audit the settled page, and count a fault only when
    // a second audit, once whatever moved meanwhile has settled too, finds it again.
    const audit = async (where) => {
      await settle(driver);
      const first = await auditPage(driver);
      if (first.length === 0) return;
      await settle(driver);
      const again = new Set(await auditPage(driver));
      for (const line of first.filter((l) => again.has(l))) faults.push(`${where}: ${line}`);
    };

    for (const route of ROUTES) {
      await go(driver, route);
      // A path that forwards is audited where it lands, once it has landed:
      // settling before the forward would catch the next page mid-arrival.
      await waitForHash(driver, `#${FORWARDS[route] ?? route}`);
      await audit(route);
      // Pages outside the game frame have no chat panel to cover them.
      if ((await driver.findElements(By.css('[data-chat-panel]'))).length === 0) continue;
      for (const [width, height] of [
        [1200, 800],
        [1400, 900],
      ]) {
        await resize(driver, width, height);
        for (const line of await controlsUnderChat(driver)) {
          faults.push(`${route} at ${width}×${height}: under the chat panel: ${line}`);
        }
      }
    }

    // The dialogs of the kingdom page, the help guide and the player menu.
    await go(driver, '/kingdom');
    await settle(driver);
    await driver.findElement(byText('button', 'Castle')).click();
    await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 10000);
    await audit('/kingdom building details');
    await driver.findElement(By.css('[role="dialog"] button[aria-label="Close"]')).click();
    await waitFor(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0);

    await driver.findElement(byText('span', 'Build New')).click();
    await driver.wait(
      until.elementLocated(By.xpath('//*[@role="dialog"]//*[normalize-space()="Farm"]')),
      10000,
    );
    await audit('/kingdom construct dialog');
    await driver.findElement(By.css('[role="dialog"] button[aria-label="Close"]')).click();
    await waitFor(async () => (await driver.findElements(By.css('[role="dialog"]'))).length === 0);

    await driver.findElement(By.css('button[aria-label="Help"]')).click();
    await driver.wait(until.elementLocated(byText('h2', 'Help & Guide')), 10000);
    await audit('help guide');
    await driver.findElement(By.css('[role="dialog"] button[aria-label="Close"]')).click();

    await driver.findElement(playerMenu).click();
    await driver.wait(until.elementLocated(By.css('[role="menu"]')), 10000);
    await audit('player menu');

    assert.deepEqual(faults, []);
  });

  test('with an update ready the top bar holds at 1200×800 and 1400×900, and the card fits and closes', async () => {
    const server = await journey.startServer();
    const installer = path.join(work, 'installer');
    writeFileSync(installer, '#!/bin/sh\nexit 0\n');
    run(path.join(root, 'tools/publish_release.sh'), [
      path.join(server.dir, 'releases'),
      keySecret,
      NEW_VERSION,
      installer,
      'Sharper swords and a calmer top bar',
      path.join(buildDir, 'tools/kelvaro-sign'),
    ]);
    const player = await registerPlayer(server, 'Watcher');
    const { driver } = await journey.launch({
      label: 'update-view',
      args: ['--update-public-key', keyHex],
    });
    await openGameAs(driver, player);
    const ready = await driver.wait(until.elementLocated(byText('button', 'Update Ready')), 40000);
    assert.ok(await ready.isDisplayed());

    for (const [width, height] of [
      [1200, 800],
      [1400, 900],
    ]) {
      await resize(driver, width, height);
      const items = await barItems(driver);
      const names = items.map((i) => i.name);
      for (const wanted of ['Kelvaro', 'Update Ready', 'Player menu']) {
        assert.ok(
          names.some((name) => name.includes(wanted)),
          `${wanted} in the bar at ${width}: ${names}`,
        );
      }
      // The navigation is there, as entries or folded into the menu button.
      assert.ok(
        names.includes('Home') || names.includes('Open menu'),
        `navigation at ${width}: ${names}`,
      );
      assert.deepEqual(overlaps(items), [], `overlaps at ${width}×${height}`);
      for (const item of items) {
        assert.ok(item.left >= 0 && item.right <= width, `${item.name} inside the bar at ${width}`);
      }

      // A figure that grows by a digit moves nothing; the widest figures still fit.
      await stripFigures(driver, '88.8K', '+88.8K/h');
      const before = await barItems(driver);
      await stripFigures(driver, '888.8K', '+888.8K/h');
      const after = await barItems(driver);
      assert.deepEqual(
        after.map((i) => Math.round(i.left)),
        before.map((i) => Math.round(i.left)),
        `the bar moved when a figure grew at ${width}`,
      );
      await stripFigures(driver, '1000.0K', '+1000.0K/h');
      assert.deepEqual(
        overlaps(await barItems(driver)),
        [],
        `overlaps with wide figures at ${width}`,
      );
    }

    await resize(driver, 1200, 800);
    await driver.findElement(byText('button', 'Update Ready')).click();
    const card = await driver.wait(
      until.elementLocated(By.css('[role="dialog"][aria-label="Update Ready!"]')),
      10000,
    );
    await sleep(600);
    const box = await driver.executeScript(
      `const r = document.querySelector('[role="dialog"][aria-label="Update Ready!"]').getBoundingClientRect();
       return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: innerWidth, height: innerHeight };`,
    );
    assert.ok(
      box.left >= 0 && box.top >= 0,
      `card starts inside the window: ${JSON.stringify(box)}`,
    );
    assert.ok(
      box.right <= box.width && box.bottom <= box.height,
      `card ends inside: ${JSON.stringify(box)}`,
    );
    await card.findElement(byText('p', `Version ${NEW_VERSION}`));
    assert.deepEqual(await auditPage(driver), [], 'axe on the update card');

    await card.findElement(By.css('button[aria-label="Close"]')).click();
    await waitFor(
      async () =>
        (await driver.findElements(By.css('[role="dialog"][aria-label="Update Ready!"]')))
          .length === 0,
      { what: 'the card to close' },
    );
    await driver.findElement(byText('button', 'Update Ready'));
  });

  test('a returning player gets from the landing page into the game with one click', async () => {
    await journey.startServer();
    const player = await registerPlayer(journey.server, 'Returner');
    const { driver } = await journey.launch({ label: 'returner' });
    // The session is stored and the window opens afresh on the landing page.
    await storeSession(driver, player);
    await go(driver, '/');
    await driver.navigate().refresh();
    await interfaceDrawn(driver);
    await driver.wait(until.elementLocated(byText('a', 'Continue as Returner')), 10000).click();
    await waitForHash(driver, '#/game');
  });
});
