// Crafting and the inventory on the real window against the development
// server. A new Vanguard opens the crafting page from the dashboard's Craft
// action, orders a Wooden Sword (wood and stone from the kingdom), waits for
// the queue to finish it, collects it, opens the inventory from the player
// menu, equips the sword (the server's power figure rises by its attack) and
// tries a Health Potion at full health, which the server refuses and the page
// reports. The server runs 5 times faster than real time, so the sword takes
// 3 s; the queue poll brings the finished order within 5 s more.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { apiGet, registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText, openGameAs, playerMenu, waitForHash } from './ui.js';

const itemOnServer = async (server, token, id) =>
  (await apiGet(server, '/api/inventory', token)).items.find((i) => i.id === id);
const powerOnServer = async (server, token) =>
  (await apiGet(server, '/api/exp/stats', token)).totalStats.power;

const button = (name) => By.css(`button[aria-label="${name}"]`);
const queuePanel = By.xpath('//section[.//h2[starts-with(normalize-space(), "Crafting Queue")]]');
const toast = (text) => By.xpath(`//li[@data-sonner-toast]//*[normalize-space()="${text}"]`);
const details = (name) => By.css(`section[aria-label="${name} details"]`);

describe('crafting and inventory pages', () => {
  const journey = useJourney({ server: { extraArgs: ['--time-scale', '5'] } });

  test('crafts a Wooden Sword, collects it, equips it from the inventory and sees a refused use', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Smith');
    const { driver } = await journey.launch({ label: 'crafting' });
    await openGameAs(driver, player);

    // The dashboard's Craft action leads to the page.
    await driver
      .wait(
        until.elementLocated(
          By.xpath('//a[.//span[normalize-space()="Create powerful items and equipment"]]'),
        ),
        15000,
      )
      .click();
    await waitForHash(driver, '#/craft');
    const craft = await driver.wait(until.elementLocated(button('Craft Wooden Sword')), 20000);
    await driver.wait(until.elementIsEnabled(craft), 15000);
    const woodBefore = (await apiGet(server, '/api/kingdom', player.token)).kingdom.wood;
    await craft.click();
    await driver.wait(until.elementLocated(toast('Item added to crafting queue!')), 15000);
    const queue = await driver.findElement(queuePanel);
    await driver.wait(until.elementLocated(byText('span', 'Wooden Sword')), 15000);
    assert.equal((await apiGet(server, '/api/kingdom', player.token)).kingdom.wood, woodBefore - 3);

    // The sword is done after 3 s; the next poll shows Collect.
    const collect = await driver.wait(
      until.elementLocated(By.xpath('//section[.//h2[starts-with(normalize-space(), "Crafting Queue")]]//button[normalize-space()="Collect"]')),
      30000,
      'no Collect button',
    );
    await queue.findElement(byText('span', 'Done!'));
    await collect.click();
    await driver.wait(until.elementLocated(toast('Collected 1 items!')), 15000);
    await driver.wait(until.elementLocated(byText('div', 'No items in queue')), 15000);
    assert.equal((await itemOnServer(server, player.token, 'wooden_sword'))?.quantity, 1);

    // The player menu leads to the inventory, where the sword now is.
    await driver.findElement(playerMenu).click();
    await driver.wait(until.elementLocated(By.xpath('//*[@role="menuitem"][normalize-space()="Inventory"]')), 10000).click();
    await waitForHash(driver, '#/inventory');
    const sword = await driver.wait(
      until.elementLocated(By.xpath('//ul[@aria-label="Items"]//button[.//span[normalize-space()="Wooden Sword"]]')),
      20000,
    );
    const powerBefore = await powerOnServer(server, player.token);
    await sword.click();
    const panel = await driver.wait(until.elementLocated(details('Wooden Sword')), 10000);
    await panel.findElement(byText('li', '+3 Attack'));
    await panel.findElement(byText('button', 'Equip')).click();
    await driver.wait(until.elementLocated(toast('Equipped Wooden Sword')), 15000);
    await waitFor(async () => (await itemOnServer(server, player.token, 'wooden_sword'))?.equipped === true, {
      what: 'the server to hold the sword as equipped',
    });
    assert.equal(await powerOnServer(server, player.token), powerBefore + 3);
    const equipped = await driver.wait(until.elementLocated(details('Wooden Sword')), 10000);
    await equipped.findElement(byText('span', 'EQUIPPED'));
    const discard = await equipped.findElement(byText('button', 'Discard'));
    assert.equal(await discard.isEnabled(), false, 'an equipped item cannot be discarded');

    // A Health Potion at full health: the server refuses and nothing is used.
    await driver
      .findElement(By.xpath('//ul[@aria-label="Items"]//button[.//span[normalize-space()="Health Potion"]]'))
      .click();
    const potion = await driver.wait(until.elementLocated(details('Health Potion')), 10000);
    await potion.findElement(byText('button', 'Use')).click();
    await driver.wait(until.elementLocated(toast('Health is already full')), 15000);
    assert.equal((await itemOnServer(server, player.token, 'health_potion'))?.quantity, 3);
  });
});
