// What signing in and out leaves behind, on the real window against the
// development server: opening the dashboard asks the server for the kingdom
// and for the experience figures once each, signing out ends the session at
// the server as well, and the next player on the same client sees their own
// gold, never the one before them.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { apiPost, registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { serverCalls, signIn, signOut, storedToken, stripGold } from './ui.js';

/** What the server answers `token` when asked who it belongs to. */
const sessionStatus = async (server, token) =>
  (await fetch(`${server.origin}/api/auth/me`, { headers: { Authorization: `Bearer ${token}` } }))
    .status;

/**
 * Makes the page note every gold amount the strip holds from now on, so a
 * stale amount cannot slip by between two looks from the test.
 */
const recordStripGold = (driver) =>
  driver.executeScript(`
    const shown = (window.__stripGoldShown = []);
    const note = () => {
      const gold = document.querySelector(
        '[data-testid="resource-bar"] [title="Kelvaro Coins"] span');
      if (gold && gold.textContent !== shown.at(-1)) shown.push(gold.textContent);
    };
    new MutationObserver(note).observe(document.documentElement,
      { childList: true, subtree: true, characterData: true });
    note();`);

describe('signing in and out', () => {
  const journey = useJourney({ server: { extraArgs: ['--log-level', 'debug'] } });

  test('opening the dashboard asks for the kingdom and the experience once', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Counted');
    const { driver } = await journey.launch({ label: 'dashboard' });

    const callsBefore = serverCalls(server).length;
    await signIn(driver, player);
    // The page's figures: its statistics tiles and the strip's gold.
    await driver.wait(until.elementsLocated(By.css('[data-testid="stat-tile"]')), 15000);
    await waitFor(async () => (await stripGold(driver)) === '1.5K', {
      what: 'the starting gold in the strip',
    });
    // A late reader would ask within this; the strip's own reload is 30 s away.
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const calls = serverCalls(server).slice(callsBefore);
    const reads = (path) => calls.filter((call) => call.startsWith(`GET ${path} `));
    assert.deepEqual(reads('/api/kingdom'), ['GET /api/kingdom -> 200']);
    // The greeting and the statistics tiles both show these figures.
    assert.deepEqual(reads('/api/exp/stats'), ['GET /api/exp/stats -> 200']);
  });

  test('signing out ends the session at the server', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Leaver');
    const { driver, home } = await journey.launch({ label: 'sign-out' });
    await signIn(driver, player);
    const token = storedToken(home);
    assert.equal(await sessionStatus(server, token), 200);

    await signOut(driver);
    await waitFor(async () => (await sessionStatus(server, token)) === 401, {
      timeoutMs: 5000,
      what: 'the token the client signed out with to answer 401',
    });
  });

  test('the next player on the same client sees their own gold', async () => {
    const { server } = journey;
    const first = await registerPlayer(server, 'Former');
    const second = await registerPlayer(server, 'Latter');
    // A Farm costs the second player 100 gold: 1.4K against the first's 1.5K.
    await apiPost(server, '/api/kingdom/buildings', { type: 'farm' }, second.token);
    const { driver } = await journey.launch({ label: 'switch' });

    await signIn(driver, first);
    await waitFor(async () => (await stripGold(driver)) === '1.5K', {
      what: "the first player's gold in the strip",
    });
    await signOut(driver);

    await recordStripGold(driver);
    await signIn(driver, second);
    await waitFor(async () => (await stripGold(driver)) === '1.4K', {
      what: "the second player's gold in the strip",
    });
    const shown = await driver.executeScript('return window.__stripGoldShown;');
    assert.ok(Array.isArray(shown), 'the page was loaded again, and its record with it');
    assert.equal(shown.includes('1.5K'), false, `the strip showed ${shown.join(', then ')}`);
  });
});
