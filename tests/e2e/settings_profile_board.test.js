// The settings, profile and leaderboard pages on the real window against the
// development server. A player saves settings and finds them again on
// reopening the page, and after the client has been closed and started again
// on the same home; opens the profile from the player menu; and sees the
// leaderboard's Power tab rank two players by the power the server gives them
// for what they did: the second trains two knights, the first none. A player
// changes the password from the settings page and signs in with the new one,
// while the old one and the session elsewhere are refused.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { PASSWORD, apiPost, registerPlayer, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import {
  byText,
  click,
  closeChat,
  go,
  interfaceDrawn,
  openGameAs,
  playerMenu,
  signOut,
  submitSignIn,
  waitForFrame,
  waitForHash,
} from './ui.js';

/** The switch of a settings row, found by the title that names it. */
const switchOf = (title) =>
  By.xpath(`//button[@role="switch"][@aria-labelledby=//p[normalize-space()="${title}"]/@id]`);

/** Clicks a settings switch, brought to the middle of the window first (clear of the top bar). */
async function flip(driver, title) {
  const control = await driver.findElement(switchOf(title));
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' });", control);
  await control.click();
}

const checked = async (driver, title) =>
  (await driver.findElement(switchOf(title)).getAttribute('aria-checked')) === 'true';

const storedSettings = (driver) =>
  driver.executeScript("return localStorage.getItem('kelvaro_settings');");

/** The usernames of the ranking's rows, top first. */
const rankedNames = (driver) =>
  driver.executeScript(
    `return [...document.querySelectorAll('[data-testid="rank-row"]')]
       .map((row) => row.querySelector('span.truncate').textContent);`,
  );

async function apiGet(server, path, token) {
  const answer = await fetch(`${server.origin}${path}`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  const data = await answer.json();
  if (!answer.ok) throw new Error(`${path}: ${answer.status} ${JSON.stringify(data)}`);
  return data;
}

describe('settings, profile and leaderboard pages', () => {
  const journey = useJourney({ server: true });

  test('saves settings that come back on reopening and after a restart', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Tinkerer');
    const home = journey.home('settings');
    let client = await journey.launch({ home });
    let { driver } = client;
    await openGameAs(driver, player);
    await closeChat(driver);

    // The player menu leads to the page.
    await driver.findElement(playerMenu).click();
    await click(driver, 'div', 'Settings');
    await waitForHash(driver, '#/settings');
    await driver.wait(until.elementLocated(switchOf('Background Music')), 15000);
    assert.equal(await checked(driver, 'Background Music'), true);
    assert.equal(await checked(driver, 'Low Graphics Mode'), false);

    const volume = await driver.findElement(By.id('music-volume'));
    await driver.executeScript(
      `const input = arguments[0];
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '30');
       input.dispatchEvent(new Event('input', { bubbles: true }));`,
      volume,
    );
    await driver.wait(until.elementLocated(byText('span', '30%')), 5000);
    await flip(driver, 'Low Graphics Mode');
    await flip(driver, 'Enable Notifications');
    await click(driver, 'button', 'Save Settings');
    await driver.wait(until.elementLocated(byText('div', 'Settings Saved')), 10000);
    const saved = JSON.parse(await storedSettings(driver));
    assert.deepEqual(saved, {
      notifications: false,
      soundEffects: true,
      music: true,
      musicVolume: 30,
      fullscreen: false,
      darkMode: true,
      autoCollect: false,
      showDamageNumbers: true,
      showPlayerNames: true,
      lowGraphics: true,
    });

    // An unsaved change is dropped on leaving; the saved ones come back.
    await flip(driver, 'Sound Effects');
    await go(driver, '/game');
    await go(driver, '/settings');
    await driver.wait(until.elementLocated(switchOf('Sound Effects')), 15000);
    assert.equal(await checked(driver, 'Sound Effects'), true);
    assert.equal(await checked(driver, 'Low Graphics Mode'), true);
    assert.equal(await checked(driver, 'Enable Notifications'), false);
    assert.equal(await driver.findElement(By.id('music-volume')).getAttribute('value'), '30');

    // Closed and started again on the same home: still there.
    await client.close();
    client = await journey.launch({ home });
    driver = client.driver;
    await driver.get('kelvaro://main/index.html#/settings');
    await driver.navigate().refresh();
    await interfaceDrawn(driver);
    await waitForFrame(driver, player.user.username);
    await driver.wait(until.elementLocated(switchOf('Low Graphics Mode')), 20000);
    assert.equal(await checked(driver, 'Low Graphics Mode'), true);
    assert.equal(await checked(driver, 'Enable Notifications'), false);
    assert.equal(await driver.findElement(By.id('music-volume')).getAttribute('value'), '30');
  });

  test('opens the profile, and the leaderboard ranks the two players by power', async () => {
    const { server } = journey;
    const first = await registerPlayer(server, 'Gardener');
    const second = await registerPlayer(server, 'Warlord');
    for (const name of ['Knight 2', 'Knight 3']) {
      await apiPost(server, '/api/combat/units/train', { type: 'knight', name }, second.token);
    }
    const power = async (player) =>
      (await apiGet(server, '/api/exp/stats', player.token)).totalStats.power;
    assert.ok((await power(second)) > (await power(first)), 'the knights add power');

    const { driver } = await journey.launch({ label: 'board' });
    await openGameAs(driver, first);

    await driver.findElement(playerMenu).click();
    await click(driver, 'div', 'Profile');
    await waitForHash(driver, '#/profile');
    // The dashboard shows the same level and experience lines: wait for the profile's own heading.
    await driver.wait(until.elementLocated(byText('h1', 'Profile')), 20000);
    await driver.wait(until.elementLocated(byText('span', '0 / 500 Hero XP')), 20000);
    await driver.findElement(byText('h2', first.user.username));
    await driver.findElement(byText('span', 'Level 1'));

    await go(driver, '/leaderboard');
    await driver.wait(until.elementLocated(byText('h2', 'Experience Ranking')), 15000);
    await driver.wait(until.elementLocated(By.css('[data-testid="rank-row"]')), 15000);
    await click(driver, 'button', 'Power');
    await driver.wait(until.elementLocated(byText('h2', 'Power Ranking')), 15000);
    // The journey's first test has a player of its own on the same server: rank these two.
    const ours = async () =>
      (await rankedNames(driver)).filter((name) => name === 'Warlord' || name === 'Gardener');
    await waitFor(async () => (await ours()).length === 2, {
      what: 'the two players in the power ranking',
    });
    assert.deepEqual(await ours(), ['Warlord', 'Gardener']);
    await driver.findElement(byText('p', `${await power(second)} Power`));
    // The own-rank card: second place.
    await driver.findElement(byText('p', '#2'));
    assert.equal(
      (await driver.findElements(By.xpath('//*[contains(., "sample rankings")]'))).length,
      0,
    );

    await click(driver, 'button', 'View Profile');
    await waitForHash(driver, '#/profile');
  });

  test('changes the password on the server and signs in with the new one', async () => {
    const { server } = journey;
    const player = await registerPlayer(server, 'Keyholder');
    const elsewhere = await apiPost(server, '/api/auth/login', {
      email: player.user.email,
      password: PASSWORD,
    });
    const { driver } = await journey.launch({ label: 'password' });
    await openGameAs(driver, player);
    await closeChat(driver);
    await go(driver, '/settings');
    await click(driver, 'button', 'Change');
    const field = (label) =>
      driver.wait(
        until.elementLocated(By.xpath(`//label[starts-with(normalize-space(.), "${label}")]//input`)),
        10000,
      );
    const NEW = 'a new horse 2';
    await (await field('Current password')).sendKeys(PASSWORD);
    await (await field('New password')).sendKeys(NEW);
    await (await field('Confirm new password')).sendKeys(NEW);
    await click(driver, 'button', 'Change Password');
    await driver.wait(
      until.elementLocated(
        byText('div', 'Your password was changed and 1 other session signed out. You stay signed in here.'),
      ),
      15000,
    );

    // The server's word: the old password and the other session are refused.
    await assert.rejects(
      apiPost(server, '/api/auth/login', { email: player.user.email, password: PASSWORD }),
      /401/,
    );
    await assert.rejects(
      fetch(`${server.origin}/api/auth/me`, {
        headers: { Authorization: `Bearer ${elsewhere.token}` },
      }).then((r) => (r.ok ? r : Promise.reject(new Error(String(r.status))))),
      /401/,
    );
    await signOut(driver);
    await submitSignIn(driver, player.user.email, NEW);
    await waitForHash(driver, '#/game');
    await waitForFrame(driver, player.user.username);
  });
});
