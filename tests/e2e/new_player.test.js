// A new player's whole first visit on the real window: from the landing page
// through registration (both local checks and a taken e-mail refused by the
// server), the archetype choice and the dashboard, a construction and an
// upgrade in the kingdom, a walk on the world map with keys and by auto-walk,
// and signing out. The server runs 100 times faster than real time, so the
// Farm is built in under a second and the Castle's first upgrade takes 1.8 s.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import {
  PASSWORD,
  artifactsDir,
  registerPlayer,
  screenshot,
  serverSql,
  waitFor,
} from './harness.js';
import { useJourney } from './journey.js';
import {
  authEntry,
  byText,
  click,
  hash,
  serverCalls,
  signOut,
  storedToken,
  stripGold,
  tokenFile,
  go,
  openGameAs,
  type,
  waitForFrame,
  waitForHash,
} from './ui.js';

/** The grid card of a building: the card whose one control carries its name. */
const card = (name) =>
  By.xpath(`//*[@data-testid="building-card"][.//button[normalize-space()="${name}"]]`);
const badgeOf = async (driver, name) =>
  (await driver.findElement(card(name)).findElement(By.css('span')).getText()).trim();

const position = async (driver) =>
  (await driver.findElement(By.css('[data-testid="position"]')).getText()).trim();

async function waitForPosition(driver, expected, timeoutMs = 10000) {
  await waitFor(async () => (await position(driver)) === expected, {
    timeoutMs,
    what: `the player at ${expected}`,
  });
}

/** What the map frame shows, from its own attributes: origin, tiles per side, zoom and size. */
const mapWindow = (driver) =>
  driver.executeScript(`
    const area = document.querySelector('[data-testid="map-area"]');
    const [ox, oy] = area.dataset.origin.split(',').map(Number);
    const [cols, rows] = area.dataset.window.split(',').map(Number);
    const box = area.getBoundingClientRect();
    return { ox, oy, cols, rows, zoom: Number(area.dataset.zoom), width: box.width, height: box.height };
  `);

/**
 * Double-clicks the middle of a world tile on the map's canvas. The driver's
 * offsets count from the element's centre.
 */
async function doubleClickTile(driver, x, y) {
  const w = await mapWindow(driver);
  const pitch = 33 * w.zoom;
  const canvas = await driver.findElement(By.css('[data-testid="map-area"] canvas[role="img"]'));
  const rect = await canvas.getRect();
  await driver
    .actions()
    .move({
      origin: canvas,
      x: Math.round((x - w.ox + 0.5) * pitch - rect.width / 2),
      y: Math.round((y - w.oy + 0.5) * pitch - rect.height / 2),
    })
    .doubleClick()
    .perform();
}

/** Opens a page through the top bar's main navigation. */
async function navigate(driver, route) {
  await driver.findElement(By.css(`nav[aria-label="Main"] a[href$="#${route}"]`)).click();
  await waitForHash(driver, `#${route}`);
}

describe('new player', () => {
  const journey = useJourney({
    server: { extraArgs: ['--time-scale', '100', '--log-level', 'debug'] },
  });

  test('registers, chooses an archetype, builds, walks the map and signs out', async () => {
    const { server } = journey;
    const taken = await registerPlayer(server, 'Firstcomer');
    const { driver, home } = await journey.launch({ label: 'newcomer' });

    // Landing page → registration.
    await driver.wait(until.elementLocated(byText('h1', 'Kelvaro')), 15000);
    await click(driver, 'a', 'Create Account');
    await waitForHash(driver, '#/register');
    await driver.wait(until.elementLocated(byText('h1', 'Create Account')), 15000);

    // The local checks stop the form before anything is sent: the passwords
    // first (the terms are not accepted yet either), then the terms.
    const registrations = () =>
      serverCalls(server).filter((call) => call.startsWith('POST /api/auth/register')).length;
    const sentBefore = registrations();
    const alertText = async () => (await driver.findElement(By.css('[role="alert"]'))).getText();
    await type(driver, 'username', 'Newcomer');
    await type(driver, 'email', 'newcomer@example.com');
    await type(driver, 'password', PASSWORD);
    await type(driver, 'confirmPassword', `${PASSWORD}!`);
    await click(driver, 'button', 'Create Account');
    await waitFor(async () => (await alertText()) === 'Passwords do not match', {
      what: 'the password mismatch message',
    });
    await type(driver, 'confirmPassword', PASSWORD);
    await click(driver, 'button', 'Create Account');
    await waitFor(async () => (await alertText()) === 'Please agree to the terms and conditions', {
      what: 'the terms message',
    });
    assert.equal(registrations(), sentBefore);

    // A taken e-mail: the server refuses, the page shows why and stays.
    const terms = await driver.findElement(By.css('[role="checkbox"]'));
    await terms.click();
    assert.equal(await terms.getAttribute('aria-checked'), 'true');
    await type(driver, 'email', taken.user.email);
    await click(driver, 'button', 'Create Account');
    await waitFor(async () => /Email already registered/.test(await alertText()), {
      what: 'the server refusal in the error box',
    });
    assert.equal(registrations(), sentBefore + 1);
    assert.equal(await hash(driver), '#/register');
    assert.equal(storedToken(home), null);

    // With a free e-mail the account is made: archetype choice → the game.
    await type(driver, 'email', 'newcomer@example.com');
    await click(driver, 'button', 'Create Account');
    await waitForHash(driver, '#/select-archetype');
    await driver.wait(until.elementLocated(byText('h1', 'Choose Your Path')), 15000);
    const cards = await driver.wait(until.elementsLocated(By.css('button[aria-pressed]')), 15000);
    assert.ok(cards.length >= 1);
    await cards[0].click();
    await click(driver, 'button', 'Confirm');
    await waitForHash(driver, '#/game');
    await waitForFrame(driver, 'Newcomer');
    await driver.wait(until.elementLocated(byText('h1', 'Welcome back, Newcomer!')), 15000);
    const gold = () => stripGold(driver);
    await waitFor(async () => (await gold()) === '1.5K', { what: 'the starting gold' });
    const auth = await authEntry(driver);
    assert.equal(auth.state.user.username, 'Newcomer');
    assert.ok(auth.state.user.archetypeId);
    assert.ok(storedToken(home));

    // Kingdom: build a Farm, then raise the Castle to level 2.
    await navigate(driver, '/kingdom');
    await driver.wait(until.elementLocated(byText('h1', "Newcomer's Kingdom")), 15000);
    await click(driver, 'span', 'Build New');
    const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 15000);
    await driver
      .wait(
        until.elementLocated(
          By.xpath(`//*[@data-testid='building-type'][.//div[normalize-space()='Farm']]`),
        ),
        15000,
      )
      .click();
    await driver.wait(until.stalenessOf(dialog), 15000);
    await waitFor(async () => (await gold()) === '1.4K', { what: 'the Farm paid for' });
    await waitFor(async () => (await badgeOf(driver, 'Farm')) === 'Lvl 1', {
      timeoutMs: 15000,
      what: 'the Farm built',
    });
    await driver.findElement(card('Castle')).click();
    const details = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 15000);
    await details.findElement(byText('button', 'Upgrade Now')).click();
    await driver.wait(until.stalenessOf(details), 15000);
    await waitFor(async () => (await badgeOf(driver, 'Castle')) === 'Lvl 2', {
      timeoutMs: 15000,
      what: 'the Castle at level 2',
    });

    // World map: the hero starts at the spawn point in the city, where every
    // tile can be walked on and no enemy comes near at first.
    await navigate(driver, '/map');
    await driver.wait(until.elementLocated(By.css('[data-testid="position"]')), 20000);
    await waitForPosition(driver, '250,250');
    // Keys: lower-case letters move, the same letters in upper case do nothing.
    await driver.actions().sendKeys('d').perform();
    await waitForPosition(driver, '251,250');
    await driver.actions().sendKeys('D', 's').perform();
    await waitForPosition(driver, '251,251');
    await driver.actions().sendKeys('a', 'w', 'd').perform();
    await waitForPosition(driver, '251,250');
    // The pad walks as the keys do.
    await driver.findElement(By.css('[aria-label="Move down"]')).click();
    await waitForPosition(driver, '251,251');

    // Auto-walk to typed coordinates, then back by a double-click on a tile.
    const arrived = (x, y) =>
      driver.wait(
        until.elementLocated(byText('*', `Reached coordinates (${x}, ${y})`)),
        10000,
        `no arrival at (${x}, ${y})`,
      );
    await driver.findElement(By.css('input[aria-label="X"]')).sendKeys('256');
    await driver.findElement(By.css('input[aria-label="Y"]')).sendKeys('253');
    await driver.findElement(By.css('[aria-label="Walk to coordinates"]')).click();
    await arrived(256, 253);
    await waitForPosition(driver, '256,253');
    await doubleClickTile(driver, 253, 253);
    await arrived(253, 253);
    await waitForPosition(driver, '253,253');

    // Sign out from the player menu: "/login", and the stored session is gone.
    await signOut(driver);
    await waitFor(() => !existsSync(tokenFile(home)), { what: 'the token file to be removed' });
    assert.equal((await authEntry(driver)).state.isAuthenticated, false);
  });

  test('the hero stays in view walking south to the edge of the world, at every zoom', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Southbound');
    // Start at (250, 480), with no enemy near the way south.
    serverSql(
      server,
      `UPDATE users SET position_x = 250, position_y = 480 WHERE id = ${Number(player.user.id)};
       DELETE FROM mobs WHERE position_x BETWEEN 240 AND 260 AND position_y >= 470;`,
    );
    const { driver } = await journey.launch({ label: 'southbound' });
    await driver.manage().window().setRect({ width: 1400, height: 900 });
    await openGameAs(driver, player);
    await go(driver, '/map');
    await driver.wait(until.elementLocated(By.css('[data-testid="position"]')), 20000);
    await waitForPosition(driver, '250,480');

    const zoomIn = () => driver.findElement(By.css('[aria-label="Zoom in"]')).click();
    const zoomOut = () => driver.findElement(By.css('[aria-label="Zoom out"]')).click();
    const inView = async (what) => {
      const [x, y] = (await position(driver)).split(',').map(Number);
      const w = await mapWindow(driver);
      const pitch = 33 * w.zoom;
      assert.ok(
        x >= w.ox && x < w.ox + w.cols && y >= w.oy && y < w.oy + w.rows,
        `${what}: the hero at (${x}, ${y}) outside the window ${JSON.stringify(w)}`,
      );
      // The frame shows all of the window: its size is the window's tiles.
      assert.ok(Math.abs(w.height - (w.rows * pitch + 2)) < 1, `${what}: frame ${w.height} px`);
      assert.ok(Math.abs(w.width - (w.cols * pitch + 2)) < 1, `${what}: frame ${w.width} px`);
      return { x, y, ...w };
    };

    // At 100 % in a 900 px window only the rows that fit are in the window.
    const start = await inView('at the start');
    assert.ok(start.rows < 31, `${start.rows} rows at 100 %`);
    for (let i = 1; i <= 30; i++) {
      const before = await position(driver);
      await driver.actions().sendKeys('s').perform();
      if (before !== '250,499') await waitFor(async () => (await position(driver)) !== before);
      await inView(`after step ${i}`);
    }
    assert.equal(await position(driver), '250,499');
    const edge = await inView('at the edge');
    assert.equal(edge.oy + edge.rows, 500);

    // Screenshots at 50 %, 100 % and 200 %, the hero in view in each.
    const shots = path.join(artifactsDir, 'world_map');
    mkdirSync(shots, { recursive: true });
    const shoot = async (name) => {
      await driver.sleep(300);
      writeFileSync(path.join(shots, `${name}.png`), await screenshot(driver), 'base64');
    };
    await shoot('zoom-100');
    for (let i = 0; i < 3; i++) await zoomOut();
    const far = await inView('at 50 %');
    assert.equal(far.zoom, 0.5);
    await shoot('zoom-50');
    for (let i = 0; i < 6; i++) await zoomIn();
    const near = await inView('at 200 %');
    assert.equal(near.zoom, 2);
    await shoot('zoom-200');
  });
});
