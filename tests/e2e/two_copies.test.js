// Two copies of the client at once, each with its own home, against one
// server and signed in as different players: each shows its own player and
// keeps its own session, and closing one leaves the other working.
import assert from 'node:assert/strict';
import { after, afterEach, before, describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import {
  freshHome,
  keepArtifacts,
  launchClient,
  registerPlayer,
  startDisplay,
  startServer,
} from './harness.js';
import { authEntry, byText, go, hash, openGameAs, storedToken, waitForFrame } from './ui.js';

describe('two copies of the client', () => {
  let display;
  let server;
  const homes = [];
  const clients = [];

  before(async () => {
    display = await startDisplay();
    server = await startServer();
  });
  after(async () => {
    await server?.stop();
    server?.remove();
    display?.stop();
  });
  afterEach(async (t) => {
    if (t.passed === false) {
      for (const [i, client] of clients.entries()) {
        const dir = await keepArtifacts(`${t.name} ${i + 1}`, { client, server });
        console.log(`artifacts kept in ${dir}`);
      }
    }
    for (const client of clients.splice(0)) await client.close();
    for (const home of homes.splice(0)) home.remove();
  });

  test('run side by side as different players, and one goes on when the other closes', async () => {
    const players = [
      await registerPlayer(server, 'Eastward'),
      await registerPlayer(server, 'Westward'),
    ];
    for (const label of ['east', 'west']) {
      const home = freshHome(label);
      homes.push(home);
      clients.push(await launchClient({ display, home, args: ['--server-origin', server.origin] }));
    }
    const [east, west] = clients.map((c) => c.driver);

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
    await clients.shift().close();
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
