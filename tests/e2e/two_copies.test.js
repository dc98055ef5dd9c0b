// Two copies of the client at once, each with its own home, against one
// server and signed in as different players: each shows its own player and
// keeps its own session, and closing one leaves the other working.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { registerPlayer } from './harness.js';
import { useJourney } from './journey.js';
import { authEntry, byText, go, hash, openGameAs, storedToken, waitForFrame } from './ui.js';

describe('two copies of the client', () => {
  const journey = useJourney({ server: true });

  test('run side by side as different players, and one goes on when the other closes', async () => {
    const { server } = journey;
    const players = [
      await registerPlayer(server, 'Eastward'),
      await registerPlayer(server, 'Westward'),
    ];
    const clients = [
      await journey.launch({ label: 'east' }),
      await journey.launch({ label: 'west' }),
    ];
    const [east, west] = clients.map((c) => c.driver);
    const homes = clients.map((c) => c.home);

    await openGameAs(east, players[0]);
    await openGameAs(west, players[1]);

    // Each window shows its own player, and neither shows the other's.
    for (const [driver, own, other] of [
      [east, 'Eastward', 'Westward'],
      [west, 'Westward', 'Eastward'],
    ]) {
      await waitForFrame(driver, own);
      assert.equal((await driver.findElements(byText('span', other))).length, 0);
      assert.equal((await authEntry(driver)).state.user.username, own);
    }
    assert.equal(storedToken(homes[0]), players[0].token);
    assert.equal(storedToken(homes[1]), players[1].token);

    // One copy goes to another page; the other stays where it was.
    await go(east, '/kingdom');
    await east.wait(until.elementLocated(byText('h1', "Eastward's Kingdom")), 15000);
    assert.equal(await hash(west), '#/game');

    // Closing the first copy leaves the second working: a guarded page
    // entered afresh checks the session with the server and opens.
    await clients[0].close();
    await go(west, '/terms');
    await west.wait(until.elementLocated(By.css('h1')), 15000);
    await go(west, '/kingdom');
    await west.wait(until.elementLocated(byText('h1', "Westward's Kingdom")), 15000);
    await waitForFrame(west, 'Westward');
    assert.equal(storedToken(homes[1]), players[1].token);
    // Closing a window is not signing out: the first copy's session stays stored.
    assert.equal(storedToken(homes[0]), players[0].token);
  });
});
