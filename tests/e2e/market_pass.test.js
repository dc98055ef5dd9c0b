// The market and the battle pass on the real window against the development
// server. The server runs 100000 times faster than real time, so the Castle's
// gold fills the treasury in seconds.
//
// A player collects until the wood offer (5000 gold) is affordable, opens the
// market from the top bar, buys the offer, and it stays gone after the client
// is started again on the same home. Another player's collections earn pass
// XP (1 per 10 units, and the week's 5000-resource challenge) until tier 2 is
// reached; the dashboard's quick action opens the battle pass, where tier 2's
// free reward is claimed and lands in the treasury.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText, go, localStorageDump, openGameAs, waitForFrame } from './ui.js';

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

describe('market and battle pass', () => {
  const journey = useJourney({ server: { extraArgs: ['--time-scale', '100000'] } });

  test('buys the wood offer and it stays gone after a restart', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Trader');
    let client = await journey.launch({ label: 'market' });
    const { home } = client;
    let { driver } = client;
    await openGameAs(driver, player);

    await collectUntil(
      driver,
      async () => (await kingdom(server, player.token)).gold >= 6000,
      'the treasury to hold 6000 gold',
    );
    const gold = (await kingdom(server, player.token)).gold;

    await driver.findElement(By.xpath('//nav[@aria-label="Main"]//a[@title="Market"]')).click();
    await driver.wait(until.elementLocated(byText('h1', 'Global Market')), 15000);
    const wood = await driver.wait(until.elementLocated(listing('Player123')), 15000);
    const buy = await wood.findElement(byText('button', 'Buy'));
    assert.equal(await buy.isEnabled(), true);
    await buy.click();
    await driver.wait(until.stalenessOf(wood), 10000, 'the bought offer stays listed');
    assert.equal((await driver.findElements(listing('Player123'))).length, 0);
    await driver.findElement(listing('Trader456'));
    // The market is the client's own: the treasury is untouched.
    assert.equal((await kingdom(server, player.token)).gold >= gold, true);
    await waitFor(
      async () => {
        const stored = JSON.parse((await localStorageDump(driver))['market-storage'] ?? '{}');
        return stored.state?.listings?.map((l) => l.id).join() === '2,3,4';
      },
      { what: 'the market store to be written without the bought offer' },
    );

    await client.close();
    client = await journey.launch({ home });
    driver = client.driver;
    await driver.get('kelvaro://main/index.html#/market');
    await driver.navigate().refresh();
    await waitForFrame(driver, player.user.username);
    await driver.wait(until.elementLocated(listing('Trader456')), 15000);
    assert.equal((await driver.findElements(listing('Player123'))).length, 0);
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
