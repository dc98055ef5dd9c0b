// Alliances on two real windows against the development server: one player
// founds "Iron Pact" [IRON] with the gems the server gives new kingdoms here,
// the other finds it by searching "iron" and joins, both see each other among
// the members, the second gives 250 Kelvaro Coins and the total contribution
// rises, and the founder's chat post reaches the other window after a reload.
//
// With KELVARO_E2E_SHOTS=<folder> the test also saves screenshots of the
// creation form, the list, the member view, the contribute dialog and the chat.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText, click, go, interfaceDrawn, openGameAs, type, waitForHash } from './ui.js';

const shotsDir = process.env.KELVARO_E2E_SHOTS;
/** Photographs the whole virtual display (the window in front). */
async function shot(display, name) {
  if (!shotsDir) return;
  mkdirSync(shotsDir, { recursive: true });
  await new Promise((resolve) => setTimeout(resolve, 800));
  execFileSync(
    'import',
    ['-display', display.name, '-window', 'root', path.join(shotsDir, `${name}.png`)],
    { timeout: 20000 },
  );
}

const allianceTitle = (driver, name) =>
  driver.wait(until.elementLocated(byText('h1', name)), 20000, `no alliance page of ${name}`);

/**
 * Presses a control from the page's side. A pointer click lands on whichever
 * window is in front on the shared display, so the window behind is pressed
 * this way.
 */
async function press(driver, locator) {
  const element = await driver.wait(until.elementLocated(locator), 15000);
  await driver.executeScript('arguments[0].click();', element);
}

/** The value under a figure tile's caption on the member view. */
const figure = (driver, caption) =>
  driver
    .findElement(By.xpath(`//p[normalize-space()="${caption}"]/following-sibling::p`))
    .getAttribute('textContent');

/** The names in the Members tab, once it shows `count` rows. */
async function memberNames(driver, count) {
  await press(driver, byText('button', `Members (${count})`));
  const rows = await driver.wait(async () => {
    const found = await driver.findElements(By.css('[data-testid="member-row"]'));
    return found.length === count ? found : null;
  }, 15000);
  return Promise.all(
    rows.map((row) => row.findElement(By.css('.truncate')).getAttribute('textContent')),
  );
}

describe('alliances', () => {
  const journey = useJourney({
    server: { extraArgs: ['--starting-gems', '1000'] },
  });

  test('found, find, join, contribute and talk between two players', async () => {
    const { server, display } = journey;
    const founder = await registerPlayer(server, 'Aldric');
    const joiner = await registerPlayer(server, 'Brenna');
    const a = (await journey.launch({ label: 'founder' })).driver;
    await openGameAs(a, founder);

    // A founds the alliance; the form takes the tag in capitals.
    await go(a, '/alliance');
    await a.wait(until.elementLocated(byText('p', 'No Alliances Found')), 20000);
    await click(a, 'button', 'Create Alliance');
    await waitForHash(a, '#/create-alliance');
    await type(a, 'alliance-name', 'Iron Pact');
    await type(a, 'alliance-tag', 'iron');
    await type(a, 'alliance-description', 'Shields together, gates shut.');
    assert.equal(await a.findElement(By.id('alliance-tag')).getAttribute('value'), 'IRON');
    const create = await a.wait(
      until.elementLocated(byText('button', 'Create Alliance for 1.0K Gems')),
      15000,
    );
    await a.wait(until.elementIsEnabled(create), 15000, 'the 1,000 gems never reached the form');
    await shot(display, 'alliance-create');
    await press(a, byText('button', 'Create Alliance for 1.0K Gems'));
    await waitForHash(a, '#/alliance');
    await allianceTitle(a, 'Iron Pact');
    assert.equal(await figure(a, 'Total Contribution'), '0');

    // B's window opens in front of A's; B finds the alliance by searching "iron" and joins.
    const b = (await journey.launch({ label: 'joiner' })).driver;
    await openGameAs(b, joiner);
    await go(b, '/alliance');
    const search = await b.wait(
      until.elementLocated(By.css('input[placeholder="Search alliances..."]')),
      20000,
    );
    await search.sendKeys('iron');
    const join = await b.wait(
      until.elementLocated(By.css('button[aria-label="Join Iron Pact"]')),
      15000,
    );
    await shot(display, 'alliance-list');
    await press(b, By.css('button[aria-label="Join Iron Pact"]'));
    await allianceTitle(b, 'Iron Pact');
    assert.deepEqual((await memberNames(b, 2)).sort(), ['Aldric', 'Brenna']);
    await shot(display, 'alliance-members');

    // A sees B among the members after loading the page again.
    await a.navigate().refresh();
    await interfaceDrawn(a);
    await allianceTitle(a, 'Iron Pact');
    assert.deepEqual((await memberNames(a, 2)).sort(), ['Aldric', 'Brenna']);

    // B gives 250 Kelvaro Coins: 2 contribution points.
    await click(b, 'button', 'Alliance Chat');
    await click(b, 'button', 'Contribute');
    const amount = await b.wait(
      until.elementLocated(By.css('[role="dialog"] input[type="number"]')),
      15000,
    );
    await amount.sendKeys('250');
    await shot(display, 'alliance-contribute');
    await b
      .findElement(By.xpath('//*[@role="dialog"]//button[normalize-space()="Contribute"]'))
      .click();
    await waitFor(async () => (await b.findElements(By.css('[role="dialog"]'))).length === 0, {
      what: 'the contribute dialog to close',
    });
    await allianceTitle(b, 'Iron Pact');
    await waitFor(async () => (await figure(b, 'Total Contribution')) === '2', {
      what: 'the total contribution to rise to 2',
    });

    // A posts in the alliance chat; B sees it after reloading.
    await press(a, byText('button', 'Alliance Chat'));
    const input = await a.wait(
      until.elementLocated(By.css('input[aria-label="Alliance message"]')),
      15000,
    );
    await input.sendKeys('Rally at the north gate at dawn');
    await press(a, By.css('button[aria-label="Send message"]'));
    await a.wait(until.elementLocated(byText('p', 'Rally at the north gate at dawn')), 15000);

    await b.navigate().refresh();
    await interfaceDrawn(b);
    await allianceTitle(b, 'Iron Pact');
    const posted = await b.wait(
      until.elementLocated(byText('p', 'Rally at the north gate at dawn')),
      15000,
      "the founder's message never reached the other window",
    );
    const row = await posted.findElement(By.xpath('./ancestor::*[@data-testid="chat-message"]'));
    assert.match(await row.getText(), /Aldric/);
    await shot(display, 'alliance-chat');

    // The side panel's alliance card names the alliance and its members.
    const card = await b.wait(
      until.elementLocated(By.css('[data-testid="side-alliance-name"]')),
      15000,
    );
    assert.equal(await card.getAttribute('textContent'), 'Iron Pact');
  });
});
