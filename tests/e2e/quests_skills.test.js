// The quests and skills pages on the real window against the development
// server. A new player accepts the story quest "First Harvest", collects on the
// dashboard until its 50 resources are in, completes it and sees the reward
// reach the top bar's gold; then spends the one skill point of level 1 on
// "Strength Training" and takes it back with Reset. The server runs 1000 times
// faster than real time, so the Castle alone produces the 50 resources in
// about 3 s.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText, click, go, openGameAs, stripGold } from './ui.js';

const FIRST_HARVEST = 'story_first_harvest';
const REWARD_GOLD = 250;

/** The card of a quest or skill: the article named after it. */
const card = (name) => By.xpath(`//article[@aria-label="${name}"]`);

/** A passing notice of the skills page. */
const notice = (text) => By.xpath(`//div[@role="status"][normalize-space()="${text}"]`);

/** The top bar's way of writing an amount of gold. */
const compact = (value) => (value >= 1000 ? `${(value / 1000).toFixed(1)}K` : String(value));

async function apiGet(server, path, token) {
  const answer = await fetch(`${server.origin}${path}`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  const data = await answer.json();
  if (!answer.ok) throw new Error(`${path}: ${answer.status} ${JSON.stringify(data)}`);
  return data;
}

const questOnServer = async (server, token) =>
  (await apiGet(server, '/api/quests', token)).quests.find((q) => q.id === FIRST_HARVEST);

const goldOnServer = async (server, token) =>
  (await apiGet(server, '/api/kingdom', token)).kingdom.gold;

describe('quests and skills pages', () => {
  const journey = useJourney({
    server: { extraArgs: ['--time-scale', '1000', '--log-level', 'debug'] },
  });

  test('accepts First Harvest, collects until it is met, completes it and the strip shows the reward', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Harvester');
    const { driver } = await journey.launch({ label: 'quests' });
    await openGameAs(driver, player);

    // Accept the quest from the Available tab.
    await go(driver, '/quests');
    const offered = await driver.wait(until.elementLocated(card('First Harvest')), 15000);
    await offered.findElement(byText('button', 'Accept')).click();
    await waitFor(async () => (await questOnServer(server, player.token)).status === 'active', {
      what: 'the server to hold the quest as accepted',
    });
    await driver.wait(until.elementLocated(byText('button', 'Active (1)')), 15000);

    // Collect on the dashboard until the server counts 50 collected resources.
    await go(driver, '/game');
    await waitFor(
      async () => {
        await driver.findElement(byText('button', 'Collect')).click();
        const quest = await questOnServer(server, player.token);
        return quest.objectives[0].current >= 50;
      },
      { timeoutMs: 60000, intervalMs: 1000, what: 'First Harvest to count 50 resources' },
    );
    const { objectives } = await questOnServer(server, player.token);
    assert.deepEqual(objectives, [{ description: 'Collect resources', target: 50, current: 50 }]);

    // Back on the quests page the Active tab offers to complete it.
    await go(driver, '/quests');
    await driver.wait(until.elementLocated(By.id('quests-tab-active')), 15000).click();
    const active = await driver.wait(until.elementLocated(card('First Harvest')), 15000);
    await active.findElement(byText('span', '50 / 50'));
    const bar = await active.findElement(By.css('[role="progressbar"]'));
    assert.equal(await bar.getAttribute('aria-valuenow'), '100');
    assert.equal((await active.findElements(byText('button', 'In Progress'))).length, 0);

    const goldBefore = await goldOnServer(server, player.token);
    // The dashboard's last collection left the strip at the server's amount.
    assert.equal(await stripGold(driver), compact(goldBefore));
    await active.findElement(byText('button', 'Complete')).click();

    // The page moves the quest to Completed even when the server refuses, so
    // the server's word is checked too.
    await driver.wait(until.elementLocated(byText('button', 'Completed (1)')), 15000);
    await waitFor(async () => (await questOnServer(server, player.token)).status === 'claimed', {
      what: 'the server to hold the quest as claimed',
    });
    assert.equal(await goldOnServer(server, player.token), goldBefore + REWARD_GOLD);
    await click(driver, 'button', 'Completed (1)');
    const done = await driver.wait(until.elementLocated(card('First Harvest')), 15000);
    await done.findElement(byText('p', 'Rewards Claimed'));

    // The quests page leaves the strip alone; its own refresh, every 30 s,
    // brings the reward.
    await waitFor(async () => (await stripGold(driver)) === compact(goldBefore + REWARD_GOLD), {
      timeoutMs: 40000,
      intervalMs: 500,
      what: `the strip to show ${compact(goldBefore + REWARD_GOLD)} gold`,
    });
  });

  test('spends the skill point on Strength Training and Reset gives it back', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Trainee');
    const { driver } = await journey.launch({ label: 'skills' });
    await openGameAs(driver, player);

    await go(driver, '/skills');
    await driver.wait(until.elementLocated(byText('div', 'Available Points: 1')), 15000);
    const reset = await driver.findElement(byText('button', 'Reset'));
    assert.equal(await reset.isEnabled(), false, 'nothing to reset yet');
    const strength = await driver.wait(until.elementLocated(card('Strength Training')), 15000);
    await strength.findElement(byText('span', 'Lv.0/5'));

    // Spend the point: the page loads the skills again and shows the new level.
    await strength.findElement(By.css('button[aria-label="Learn Strength Training"]')).click();
    await driver.wait(until.elementLocated(byText('div', 'Available Points: 0')), 15000);
    const learnt = await driver.wait(until.elementLocated(card('Strength Training')), 15000);
    await learnt.findElement(byText('span', 'Lv.1/5'));
    await driver.findElement(byText('div', 'Total Spent: 1'));
    const plus = await learnt.findElement(By.css('button[aria-label="Learn Strength Training"]'));
    assert.equal(await plus.isEnabled(), false, 'no point left to spend');
    const upgraded = await driver.findElement(notice('Strength Training upgraded to level 1'));
    // The notice sits over the Reset button until it goes, after 3 s.
    await driver.wait(until.stalenessOf(upgraded), 10000, 'the notice stays');

    // Reset asks first; the answer is given in the window's own dialog.
    await driver.findElement(byText('button', 'Reset')).click();
    const question = await driver.wait(until.alertIsPresent(), 15000, 'no confirmation asked');
    assert.match(await question.getText(), /reset all skills/);
    await question.accept();
    await driver.wait(until.elementLocated(byText('div', 'Available Points: 1')), 15000);
    const refunded = await driver.wait(until.elementLocated(card('Strength Training')), 15000);
    await refunded.findElement(byText('span', 'Lv.0/5'));
    await driver.findElement(byText('div', 'Total Spent: 0'));
    await driver.findElement(notice('1 skill points refunded!'));
    const skills = await apiGet(server, '/api/skills', player.token);
    assert.equal(skills.skillPoints, 1);
  });
});
