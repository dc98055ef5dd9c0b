// The kingdom page on the real window against the development server: sign in,
// open the kingdom, construct a building in a free slot, upgrade the Castle,
// watch the cards show "Upgrading" and then the new level when the server has
// finished, and see the top bar's gold fall as soon as each order is placed.
// The server runs 20 times faster than real time, so the Farm takes 3 s to
// build and the Castle's first upgrade 9 s; the page polls every 5 s.
//
// With KELVARO_E2E_SHOTS=<folder> the test also saves screenshots of the page
// and of both dialogs there.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { PASSWORD, registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText, go, stripGold, submitSignIn, waitForHash } from './ui.js';

/** The grid card of a building: the card whose one control carries its name. */
const card = (name) =>
  By.xpath(`//*[@data-testid="building-card"][.//button[normalize-space()="${name}"]]`);

const shotsDir = process.env.KELVARO_E2E_SHOTS;
/**
 * Photographs the whole virtual display. (The driver's own screenshot command
 * was seen to hang while a dialog is open, so the display is read directly.)
 */
async function shot(display, name) {
  if (!shotsDir) return;
  mkdirSync(shotsDir, { recursive: true });
  // let the fade-in and dialog animations settle
  await new Promise((resolve) => setTimeout(resolve, 800));
  execFileSync(
    'import',
    ['-display', display.name, '-window', 'root', path.join(shotsDir, `${name}.png`)],
    { timeout: 20000 },
  );
}

async function kingdomOnServer(server, account) {
  const login = await fetch(`${server.origin}/api/auth/login`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(account),
  }).then((r) => r.json());
  const answer = await fetch(`${server.origin}/api/kingdom`, {
    headers: { Authorization: `Bearer ${login.token}` },
  }).then((r) => r.json());
  return answer.kingdom;
}

const badgeOf = async (driver, name) =>
  (await driver.findElement(card(name)).findElement(By.css('span')).getText()).trim();

describe('kingdom page', () => {
  const journey = useJourney({
    server: { extraArgs: ['--time-scale', '20', '--log-level', 'debug'] },
  });

  test("constructs, upgrades, shows the progress and the new level, and lowers the strip's gold at once", async () => {
    const { server, display } = journey;
    const player = await registerPlayer(server, 'Builder');
    const account = { email: player.user.email, password: PASSWORD };
    const { driver } = await journey.launch({ label: 'kingdom' });

    // Sign in through the form.
    await go(driver, '/login');
    await submitSignIn(driver, account.email, account.password);
    await waitForHash(driver, '#/game');

    // Open the kingdom: the server's kingdom, not the stores' initial one.
    await driver.executeScript("location.hash = '#/kingdom'");
    await driver.wait(until.elementLocated(byText('h1', "Builder's Kingdom")), 15000);
    const slots = await driver.findElement(byText('span', '1/7 Slots Used'));
    assert.ok(slots);
    assert.equal((await driver.findElements(By.css('[data-testid="building-card"]'))).length, 1);
    assert.equal((await driver.findElements(byText('span', 'Build New'))).length, 6);
    assert.equal(await badgeOf(driver, 'Castle'), 'Lvl 1');
    await waitFor(async () => (await stripGold(driver)) === '1.5K', {
      what: 'the strip to show the starting gold',
    });
    await shot(display, 'kingdom-page');

    // Construct a Farm (100 gold) in a free slot.
    await driver.findElement(byText('span', 'Build New')).click();
    const dialog = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 15000);
    const farmType = await driver.wait(
      until.elementLocated(
        By.xpath(`//*[@data-testid='building-type'][.//div[normalize-space()='Farm']]`),
      ),
      15000,
    );
    assert.ok(await dialog.findElement(byText('h2', 'Construct New Building')));
    await shot(display, 'construct-dialog');
    await farmType.click();
    await driver.wait(until.stalenessOf(dialog), 15000);
    // The strip reloads by itself only every 30 s: this is the page's refresh.
    await waitFor(async () => (await stripGold(driver)) === '1.4K', {
      timeoutMs: 3000,
      what: 'the strip to show 1400 gold right after the order',
    });
    await driver.findElement(byText('span', '2/7 Slots Used'));
    // Done after 3 s on the server; the page sees it at a 5 s poll.
    await waitFor(async () => (await badgeOf(driver, 'Farm')) === 'Lvl 1', {
      timeoutMs: 20000,
      what: 'the new Farm at level 1',
    });

    // Upgrade the Castle (640 gold) from its details dialog.
    await driver.findElement(card('Castle')).click();
    const details = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 15000);
    await details.findElement(byText('h3', 'Upgrade to Level 2'));
    await shot(display, 'details-dialog');
    await details.findElement(byText('button', 'Upgrade Now')).click();
    await driver.wait(until.stalenessOf(details), 15000);
    await waitFor(async () => (await stripGold(driver)) === '760', {
      timeoutMs: 3000,
      what: 'the strip to show 760 gold right after the upgrade order',
    });
    assert.equal(await badgeOf(driver, 'Castle'), 'Upgrading');
    await driver.findElement(card('Castle')).findElement(byText('span', 'Upgrading...'));
    await shot(display, 'kingdom-upgrading');

    // The upgrade takes 9 s on the server; the poll brings the new level.
    await waitFor(async () => (await badgeOf(driver, 'Castle')) === 'Lvl 2', {
      timeoutMs: 25000,
      what: 'the Castle at level 2',
    });
    await driver.findElement(byText('span', '2/9 Slots Used'));
    const onServer = await kingdomOnServer(server, account);
    assert.equal(onServer.gold, 760);
    assert.equal(onServer.buildings.find((b) => b.type === 'castle').level, 2);

    // An order the server refuses: with the Castle at level 2 the Farm may rise
    // to 2 but not to 3. The refusal shows in the message box and the details
    // dialog stays open.
    await driver.findElement(card('Farm')).click();
    let farmDetails = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 15000);
    await farmDetails.findElement(byText('button', 'Upgrade Now')).click();
    await driver.wait(until.stalenessOf(farmDetails), 15000);
    await waitFor(async () => (await badgeOf(driver, 'Farm')) === 'Lvl 2', {
      timeoutMs: 25000,
      what: 'the Farm at level 2',
    });
    await driver.findElement(card('Farm')).click();
    farmDetails = await driver.wait(until.elementLocated(By.css('[role="dialog"]')), 15000);
    await farmDetails.findElement(byText('button', 'Upgrade Now')).click();
    const box = await driver.wait(until.elementLocated(By.css('[role="alertdialog"]')), 15000);
    assert.match(await box.getText(), /Upgrade the Castle first/);
    await shot(display, 'order-refused');
    await box.findElement(byText('button', 'OK')).click();
    await driver.wait(until.stalenessOf(box), 15000);
    assert.ok(await farmDetails.isDisplayed(), 'the details dialog stays open');
  });
});
