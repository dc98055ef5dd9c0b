// A player's whole way in, on the real window against the development server:
// register, choose an archetype, reach the game frame, sign out, sign in again,
// then close the client and start it again with the same home. The session and
// the persisted stores come back, the token is carried on the very first call,
// and the token is never in local storage.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { waitFor } from './harness.js';
import { useJourney } from './journey.js';
import {
  byText,
  click,
  hash,
  interfaceDrawn,
  localStorageDump,
  serverCalls,
  signOut,
  tokenFile,
  type,
  waitForHash,
} from './ui.js';

/** Every file under `dir` whose contents include `needle`. */
function filesContaining(dir, needle) {
  const found = [];
  for (const name of readdirSync(dir)) {
    const file = path.join(dir, name);
    const info = statSync(file);
    if (info.isDirectory()) found.push(...filesContaining(file, needle));
    else if (info.size < 5_000_000 && readFileSync(file).includes(needle)) found.push(file);
  }
  return found;
}

describe('session across a restart', () => {
  const journey = useJourney({ server: { extraArgs: ['--log-level', 'debug'] } });

  test('registers, chooses an archetype, signs out and in, and stays signed in after a restart', async () => {
    const { server } = journey;
    let client = await journey.launch({ label: 'restart' });
    const { home } = client;
    let { driver } = client;

    // Landing page → registration → archetype choice → the game frame.
    await driver.wait(until.elementLocated(byText('h1', 'Kelvaro')), 15000);
    await click(driver, 'a', 'Create Account');
    await waitForHash(driver, '#/register');
    await type(driver, 'username', 'restartHero');
    await type(driver, 'email', 'restart@example.com');
    await type(driver, 'password', 'correct horse 1');
    await type(driver, 'confirmPassword', 'correct horse 1');
    await driver.findElement(By.css('[role="checkbox"]')).click();
    await click(driver, 'button', 'Create Account');
    await waitForHash(driver, '#/select-archetype');
    const cards = await driver.wait(until.elementsLocated(By.css('button[aria-pressed]')), 15000);
    assert.ok(cards.length >= 1);
    await cards[0].click();
    await click(driver, 'button', 'Confirm');
    await waitForHash(driver, '#/game');
    await driver.wait(until.elementLocated(By.css('[data-testid="resource-bar"]')), 15000);
    await driver.wait(until.elementLocated(byText('span', 'restartHero')), 15000);

    // Sign out through the player menu, then sign in again.
    await signOut(driver);
    await type(driver, 'email', 'restart@example.com');
    await type(driver, 'password', 'correct horse 1');
    await click(driver, 'button', 'Sign In');
    await waitForHash(driver, '#/game');

    const before = await localStorageDump(driver);
    const auth = JSON.parse(before['auth-storage']);
    assert.deepEqual(Object.keys(auth), ['state', 'version']);
    assert.equal(auth.version, 0);
    assert.equal(auth.state.isAuthenticated, true);
    assert.equal(auth.state.user.username, 'restartHero');
    assert.equal('token' in auth.state, false);
    // The resource strip's refresh has written the server's kingdom into the store.
    await waitFor(async () => (await localStorageDump(driver))['resources-storage'], {
      what: 'the resource store to be written',
    });

    await client.close();

    // Start again with the same home, and open the game page afresh.
    const callsBefore = serverCalls(server).length;
    client = await journey.launch({ home });
    driver = client.driver;
    await driver.get('kelvaro://main/index.html#/game');
    await driver.navigate().refresh();
    await interfaceDrawn(driver);
    await driver.wait(until.elementLocated(By.css('[data-testid="resource-bar"]')), 20000);
    await driver.wait(until.elementLocated(byText('span', 'restartHero')), 15000);
    assert.equal(await hash(driver), '#/game');

    // The first call after the restart is the session check, and the server accepted its token.
    const calls = serverCalls(server).slice(callsBefore);
    assert.equal(calls[0], 'GET /api/auth/me -> 200');

    const restored = await localStorageDump(driver);
    assert.equal(restored['auth-storage'], before['auth-storage']);
    assert.equal(restored['resources-storage'] !== undefined, true);

    // The token itself is in the host's secret storage, and nowhere in the web data.
    // (No session bus in these tests, so the host keeps it in its private file.)
    const token = readFileSync(tokenFile(home), 'utf8');
    assert.ok(token.length >= 16);
    assert.equal(JSON.stringify(restored).includes(token), false);
    assert.deepEqual(filesContaining(path.join(home.path, '.local', 'share'), token), []);
  });
});
