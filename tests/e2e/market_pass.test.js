// The market and the battle pass on the real window against the development
// server. The server runs 100000 times faster than real time, so the Castle's
// gold fills the treasury in seconds.
//
// One player lists 500 wood for 200 gold in the market's dialog; a second
// player, in a second window, finds the offer by the seller's name and buys it;
// both resource strips show the trade and the listing is gone for both.
// Another player's collections earn pass XP (1 per 10 units, and the week's
// 5000-resource challenge) until tier 2 is reached; the dashboard's quick action opens the battle pass, where tier 2's
// free reward is claimed and lands in the treasury.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText, go, openGameAs } from './ui.js';

async function apiGet(server, path, token) {
  const answer = await fetch(`${server.origin}${path}`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  const data = await answer.json();
  if (!answer.ok) throw new Error(`${path}: ${answer.status} ${JSON.stringify(data)}`);
  return data;
}

const kingdom = async (server, token) => (await apiGet(server, '/api/kingdom', token)).kingdom;
const pass = (server, token) => apiGet(server, '/api/economy/battle-pass', token);

/** Presses the dashboard's Collect until `done` holds. */
async function collectUntil(driver, done, what) {
  await go(driver, '/game');
  await waitFor(
    async () => {
      await driver.wait(until.elementLocated(byText('button', 'Collect')), 15000).click();
      return done();
    },
    { timeoutMs: 60000, intervalMs: 1000, what },
  );
}

/** A listing card of the market, by its seller. */
const listing = (seller) =>
  By.xpath(`//ul[@aria-label="Listings"]/li[.//*[normalize-space()="${seller}"]]`);
/** One of the player's own listing cards, by its title ("Wood × 500"). */
const myListing = (title) =>
  By.xpath(`//ul[@aria-label="My listings"]/li[.//h3[normalize-space()="${title}"]]`);
/** The input of a labelled form field. */
const field = (label) => By.xpath(`.//label[contains(normalize-space(), "${label}")]//input`);

/** How the resource strip writes an amount from 1,000 to 999,999. */
const compact = (n) => `${(n / 1000).toFixed(1)}K`;

async function waitForStrip(driver, label, amount) {
  const shown = By.css(`[data-testid="resource-bar"] [title="${label}"] span`);
  await waitFor(async () => (await driver.findElement(shown).getText()) === compact(amount), {
    timeoutMs: 15000,
    what: `the strip to show ${compact(amount)} ${label}`,
  });
}

/**
 * Presses a control from the page's side: a pointer click lands on whichever
 * window is in front on the shared display. `inside` narrows to a child.
 */
async function press(driver, locator, inside) {
  let element = await driver.wait(until.elementLocated(locator), 15000);
  if (inside) element = await element.findElement(By.xpath(inside));
  await driver.executeScript('arguments[0].click();', element);
}

describe('market and battle pass', () => {
  const journey = useJourney({ server: { extraArgs: ['--time-scale', '100000'] } });

  test('one player lists 500 wood for 200 gold, another buys it, both see it', async () => {
    const { server } = journey;
    const seller = await registerPlayer(server, 'Aldwin');
    const buyer = await registerPlayer(server, 'Berit');
    const before = {
      seller: await kingdom(server, seller.token),
      buyer: await kingdom(server, buyer.token),
    };

    // A lists the wood through the dialog; it leaves the stores at once.
    const a = (await journey.launch({ label: 'seller' })).driver;
    await openGameAs(a, seller);
    await a.findElement(By.xpath('//nav[@aria-label="Main"]//a[@title="Market"]')).click();
    await a.wait(until.elementLocated(byText('h1', 'Global Market')), 15000);
    await press(a, byText('button', 'My Listings'));
    await press(a, byText('button', 'Create Listing'));
    const dialog = await a.wait(until.elementLocated(By.css('[role="dialog"]')), 15000);
    await dialog.findElement(field('Amount')).sendKeys('500');
    await dialog.findElement(field('Total price in gold')).sendKeys('200');
    await dialog.findElement(byText('button', 'List for Sale')).click();
    await a.wait(until.elementLocated(myListing('Wood × 500')), 15000);
    assert.equal((await a.findElements(By.css('[role="dialog"]'))).length, 0);
    assert.equal((await kingdom(server, seller.token)).wood, before.seller.wood - 500);
    await waitForStrip(a, 'Wood', before.seller.wood - 500);

    // B finds it by the seller's name and buys it.
    const b = (await journey.launch({ label: 'buyer' })).driver;
    await openGameAs(b, buyer);
    await go(b, '/market');
    const search = await b.wait(
      until.elementLocated(By.css('input[placeholder="Search listings..."]')),
      15000,
    );
    await search.sendKeys('aldwin');
    const offer = await b.wait(until.elementLocated(listing('Aldwin')), 15000);
    assert.match(await offer.getText(), /@ 0\.4 gold each/);
    await press(b, listing('Aldwin'), './/button[normalize-space()="Buy"]');
    await b.wait(until.stalenessOf(offer), 15000, 'the bought listing stays on offer');
    await waitForStrip(b, 'Kelvaro Coins', before.buyer.gold - 200);
    await waitForStrip(b, 'Wood', before.buyer.wood + 500);
    const after = {
      seller: await kingdom(server, seller.token),
      buyer: await kingdom(server, buyer.token),
    };
    assert.equal(after.buyer.gold, before.buyer.gold - 200);
    assert.equal(after.buyer.wood, before.buyer.wood + 500);
    assert.equal(after.seller.gold, before.seller.gold + 200);

    // A opens the market again: the sale has paid, and the listing is gone.
    await go(a, '/game');
    await go(a, '/market');
    await waitForStrip(a, 'Kelvaro Coins', before.seller.gold + 200);
    await press(a, byText('button', 'My Listings'));
    await a.wait(until.elementLocated(byText('p', 'No active listings')), 15000);
    await go(b, '/game');
    await go(b, '/market');
    await b.wait(until.elementLocated(byText('p', 'No listings found')), 15000);
  });

  test('earns pass XP by collecting and claims the free reward of tier 2', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Climber');
    const { driver } = await journey.launch({ label: 'battle-pass' });
    await openGameAs(driver, player);

    await collectUntil(
      driver,
      async () => (await pass(server, player.token)).currentTier >= 2,
      'the battle pass to reach tier 2',
    );
    const wood = (await kingdom(server, player.token)).wood;

    await driver
      .findElement(By.xpath('//main//a[.//span[normalize-space()="Battle Pass"]]'))
      .click();
    const tier = await driver.wait(until.elementLocated(By.css('li[aria-label="Tier 2"]')), 15000);
    const claim = await tier.findElement(
      By.css('button[aria-label="Claim Free reward of tier 2"]'),
    );
    // Without the premium pass the premium reward shows as locked.
    await tier.findElement(byText('button', 'Locked'));
    await claim.click();
    await driver.wait(
      until.elementLocated(
        By.xpath('//li[@aria-label="Tier 2"]//span[normalize-space()="Claimed"]'),
      ),
      15000,
    );
    const after = await pass(server, player.token);
    assert.equal(after.tiers[1].freeClaimed, true);
    assert.equal(after.tiers[1].premiumClaimed, false);
    // Tier 2's free reward is 600 wood (wood is not produced by the Castle).
    assert.equal((await kingdom(server, player.token)).wood, wood + 600);
    // The lower half: weekly challenges and the premium card.
    await driver.executeScript(
      'document.querySelector("section[aria-label=\'Premium pass\']").scrollIntoView()',
    );
  });
});
