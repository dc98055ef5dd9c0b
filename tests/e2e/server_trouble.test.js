// The game server away and back, on the real window. Signing in while nothing
// listens shows the form's own error text and stores nothing. A server that
// stops while the player is in the game sends the next guarded page to
// "/login" but keeps the stored session; once the server is back on the same
// port and database, the game opens again without signing in. A server lost
// while the player moves between game pages shows one frame notice and labels
// what the pages show instead as sample data; the notice goes with the next
// answer once the server is back.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { PASSWORD, freePort, registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import {
  authEntry,
  byText,
  go,
  hash,
  interfaceDrawn,
  loadedToken,
  storedToken,
  submitSignIn,
  waitForFrame,
  waitForHash,
} from './ui.js';

describe('server trouble', () => {
  const journey = useJourney();

  test('sign-in without a server, a server lost in the game, and the game again once it is back', async () => {
    const port = await freePort();
    const { driver, home } = await journey.launch({
      label: 'trouble',
      origin: `http://127.0.0.1:${port}`,
    });

    // Nothing listens: the request itself fails and the form shows its own text.
    await go(driver, '/login');
    await submitSignIn(driver, 'lost@example.com', PASSWORD);
    const box = await driver.wait(
      until.elementLocated(byText('*', 'Login failed. Please check your credentials.')),
      15000,
    );
    assert.ok(await box.isDisplayed());
    assert.equal(await hash(driver), '#/login');
    assert.equal(storedToken(home), null);
    assert.equal((await authEntry(driver))?.state.isAuthenticated ?? false, false);
    // The button is usable again for the next attempt.
    assert.equal(await driver.findElement(byText('button', 'Sign In')).isEnabled(), true);

    // The server comes up on that port; the same form now signs in.
    const server = await journey.startServer({ port });
    const player = await registerPlayer(server, 'Weathered');
    await submitSignIn(driver, player.user.email, PASSWORD);
    await waitForHash(driver, '#/game');
    await waitForFrame(driver, 'Weathered');
    const token = storedToken(home);
    assert.ok(token);
    const signedIn = await authEntry(driver);

    // The server stops. Loading the game page again runs the session check,
    // which cannot reach the server: "/login", with the session kept.
    await server.stop();
    await driver.navigate().refresh();
    await interfaceDrawn(driver);
    await waitForHash(driver, '#/login');
    await driver.wait(until.elementLocated(byText('button', 'Sign In')), 15000);
    assert.equal(storedToken(home), token);
    assert.equal(await loadedToken(driver), token);
    assert.deepEqual(await authEntry(driver), signedIn);
    assert.equal(signedIn.state.isAuthenticated, true);
    assert.equal(signedIn.state.user.username, 'Weathered');

    // The same server again, same port and database: the next guarded page
    // opens with the kept session.
    await journey.startServer({ port, dir: server.dir });
    await go(driver, '/game');
    await waitForFrame(driver, 'Weathered');
    assert.equal(await hash(driver), '#/game');
    assert.equal((await driver.findElements(By.id('password'))).length, 0);
    assert.equal(storedToken(home), token);

    // Lost again while in the game, without a reload: the next page's reads fail.
    const again = journey.server;
    await again.stop();
    await go(driver, '/inventory');
    const notice = 'Connection to the game server lost — retrying';
    await driver.wait(until.elementLocated(byText('div', notice)), 20000);
    await driver.wait(
      until.elementLocated(
        byText('div', 'The server could not be reached: these are sample items, not yours.'),
      ),
      20000,
    );
    assert.equal((await driver.findElements(byText('div', notice))).length, 1);

    // Back: the next answer clears the notice, and the page shows the player's own.
    await journey.startServer({ port, dir: again.dir });
    await go(driver, '/kingdom');
    await waitFor(async () => (await driver.findElements(byText('div', notice))).length === 0, {
      timeoutMs: 20000,
      what: 'the lost-connection notice to clear',
    });
    await go(driver, '/inventory');
    await waitFor(
      async () =>
        (await driver.executeScript('return document.body.innerText')).includes('Inventory (') &&
        (await driver.findElements(By.css('[data-testid="offline-banner"]'))).length === 0,
      { timeoutMs: 20000, what: "the inventory's own items without the sample label" },
    );
  });
});
