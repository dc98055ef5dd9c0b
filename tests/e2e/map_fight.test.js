// A fight on the world map is the server's: the hero fells an enemy beside
// the spawn point, the page shows what the server credited, the treasury and
// the experience on the server grew by exactly that, once, and the same
// report sent again is refused and pays nothing.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { apiGet, apiPost, registerPlayer, serverSql, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText, closeChat, go, openGameAs, serverCalls } from './ui.js';

/** Clicks the middle of a world tile on the map's canvas (offsets count from its centre). */
async function clickTile(driver, x, y) {
  const { ox, oy, zoom } = await driver.executeScript(`
    const area = document.querySelector('[data-testid="map-area"]');
    const [ox, oy] = area.dataset.origin.split(',').map(Number);
    return { ox, oy, zoom: Number(area.dataset.zoom) };
  `);
  const pitch = 33 * zoom;
  const canvas = await driver.findElement(By.css('[data-testid="map-area"] canvas[role="img"]'));
  const rect = await canvas.getRect();
  await driver
    .actions()
    .move({
      origin: canvas,
      x: Math.round((x - ox + 0.5) * pitch - rect.width / 2),
      y: Math.round((y - oy + 0.5) * pitch - rect.height / 2),
    })
    .click()
    .perform();
}

describe('map fight', () => {
  const journey = useJourney({ server: { extraArgs: ['--log-level', 'debug'] } });

  test('a victory beside the spawn point is credited once; its replay is refused', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Firstblood');
    // One enemy with 1 health beside the spawn point (an aggressive one does
    // not wander off while it stands next to the hero); the others far away.
    serverSql(
      server,
      `UPDATE mobs SET position_x = 0, position_y = 0 WHERE id <> 1;
       UPDATE mobs SET name = 'Wolf', type = 'wolf', level = 2, hp = 1, max_hp = 36, atk = 1,
         behavior = 'aggressive', state = 'idle', position_x = 251, position_y = 250 WHERE id = 1;`,
    );
    const kingdom = async () => (await apiGet(server, '/api/kingdom', player.token)).kingdom.gold;
    const totalExp = async () => (await apiGet(server, '/api/exp/stats', player.token)).totalExp;
    const goldBefore = await kingdom();
    const expBefore = await totalExp();

    const { driver } = await journey.launch({ label: 'firstblood' });
    await driver.manage().window().setRect({ width: 1400, height: 900 });
    await openGameAs(driver, player);
    await closeChat(driver);
    await go(driver, '/map');
    await driver.wait(until.elementLocated(By.css('[data-testid="position"]')), 20000);
    await waitFor(
      async () =>
        (await driver.findElement(By.css('[data-testid="position"]')).getText()) === '250,250',
      { what: 'the hero at the spawn point' },
    );

    await clickTile(driver, 251, 250);
    await driver.wait(until.elementLocated(byText('h2', 'Enemy Details')), 10000);
    await driver.findElement(By.xpath('//button[normalize-space()="Attack"]')).click();
    const coinsLine = await driver.wait(
      until.elementLocated(
        By.xpath(
          '//p[contains(normalize-space(), "Kelvaro Coins") and starts-with(normalize-space(), "+")]',
        ),
      ),
      10000,
      'no credited coins on the page',
    );
    const shownGold = Number((await coinsLine.getText()).match(/^\+(\d+) Kelvaro Coins$/)[1]);
    await driver.findElement(byText('p', '+30 EXP'));

    // The server paid what the page shows, once: the page sent one blow.
    assert.equal(await kingdom(), goldBefore + shownGold);
    assert.equal(await totalExp(), expBefore + 30);
    const blows = serverCalls(server).filter((c) => c.startsWith('POST /api/mobs/mob-1/attack'));
    assert.deepEqual(blows, ['POST /api/mobs/mob-1/attack -> 200']);

    // The same report again pays nothing.
    await assert.rejects(
      apiPost(server, '/api/mobs/mob-1/attack', { x: 250, y: 250 }, player.token),
      /409 .*Wolf has already been defeated/,
    );
    assert.equal(await kingdom(), goldBefore + shownGold);
    assert.equal(await totalExp(), expBefore + 30);
  });
});
