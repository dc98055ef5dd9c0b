// A session the server no longer knows, on the real window: the player is in
// the game when the server ends the session. The next guarded page gets a 401
// from the session check, signs the player out and clears the stored session
// (token file, the host's answer and the auth entry), and shows "/login".
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import {
  authEntry,
  byText,
  go,
  loadedToken,
  openGameAs,
  serverCalls,
  storedToken,
  tokenFile,
  waitForHash,
} from './ui.js';

describe('session refused', () => {
  const journey = useJourney({ server: { extraArgs: ['--log-level', 'debug'] } });

  test('signs out and clears the stored session when the server refuses it', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Forgotten');
    const { driver, home } = await journey.launch({ label: 'refused' });
    await openGameAs(driver, player);
    assert.equal(storedToken(home), player.token);

    // The server ends the session behind the client's back.
    const answer = await fetch(`${server.origin}/api/auth/logout`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${player.token}` },
    });
    assert.equal(answer.status, 200);

    // Leaving the game area and coming back runs the session check again.
    await go(driver, '/terms');
    // The terms page's own heading: its code arrives on demand, and until then the
    // game page (with a heading of its own) stays.
    await driver.wait(until.elementLocated(byText('h1', 'Terms of Service')), 15000);
    const callsBefore = serverCalls(server).length;
    await go(driver, '/game');
    await waitForHash(driver, '#/login');
    await driver.wait(until.elementLocated(byText('button', 'Sign In')), 15000);
    assert.deepEqual(serverCalls(server).slice(callsBefore, callsBefore + 1), [
      'GET /api/auth/me -> 401',
    ]);

    await waitFor(() => !existsSync(tokenFile(home)), { what: 'the token file to be removed' });
    assert.equal(await loadedToken(driver), null);
    assert.deepEqual((await authEntry(driver)).state, { user: null, isAuthenticated: false });

    // Signed out for good: the game page now stays on "/login" without asking the server.
    const callsAfter = serverCalls(server).length;
    await go(driver, '/game');
    await waitForHash(driver, '#/login');
    assert.deepEqual(serverCalls(server).slice(callsAfter), []);
    assert.equal((await driver.findElements(By.css('[data-testid="resource-bar"]'))).length, 0);
  });
});
