// What the journeys do on the client's screens: find by text, type into
// fields, follow the path in the address fragment, read the stored session.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { By, until } from 'selenium-webdriver';
import { PASSWORD, inPage, storeSession, waitFor } from './harness.js';

/** An element whose whole text (spaces normalised) is `text`. */
export const byText = (tag, text) => By.xpath(`//${tag}[normalize-space()="${text}"]`);

export async function click(driver, tag, text, timeoutMs = 15000) {
  const element = await driver.wait(
    until.elementLocated(byText(tag, text)),
    timeoutMs,
    `no ${tag} "${text}"`,
  );
  await element.click();
}

/** Types into the field with this id, replacing what it held. */
export async function type(driver, id, text) {
  const input = await driver.wait(until.elementLocated(By.id(id)), 15000, `no field ${id}`);
  await input.clear();
  await input.sendKeys(text);
}

export const hash = (driver) => driver.executeScript('return location.hash;');

export async function waitForHash(driver, expected, timeoutMs = 15000) {
  await waitFor(async () => (await hash(driver)) === expected, {
    timeoutMs,
    what: `the path ${expected}`,
  });
}

/** Moves to a path the way a link does. */
export const go = (driver, route) => driver.executeScript(`location.hash = '#${route}';`);

/** The game frame with the player's name in the top bar. */
export async function waitForFrame(driver, username, timeoutMs = 20000) {
  await driver.wait(
    until.elementLocated(By.css('[data-testid="resource-bar"]')),
    timeoutMs,
    'no resource strip',
  );
  await driver.wait(
    until.elementLocated(byText('span', username)),
    timeoutMs,
    `no player name ${username}`,
  );
}

/** Fills in the sign-in form on "/login" and submits it. */
export async function submitSignIn(driver, email, password) {
  await type(driver, 'email', email);
  await type(driver, 'password', password);
  await click(driver, 'button', 'Sign In');
}

/** Signs `player` (made by registerPlayer) in through the form and waits for the game frame. */
export async function signIn(driver, player) {
  await go(driver, '/login');
  await submitSignIn(driver, player.user.email, PASSWORD);
  await waitForHash(driver, '#/game');
  await waitForFrame(driver, player.user.username);
}

/** The trigger of the player menu at the right of the top bar. */
export const playerMenu = By.xpath('//button[.//span[normalize-space()="Player menu"]]');

/** Signs out through the player menu of the top bar and waits for "/login". */
export async function signOut(driver) {
  await driver.findElement(playerMenu).click();
  await click(driver, 'div', 'Logout');
  await waitForHash(driver, '#/login');
}

/** The gold amount as the top bar's resource strip shows it. */
export const stripGold = (driver) =>
  driver.findElement(By.css('[data-testid="resource-bar"] [title="Kelvaro Coins"] span')).getText();

/**
 * Opens "/game" as a returning player: the session is stored and the
 * interface document loaded again, so it restores the session as at start-up.
 */
export async function openGameAs(driver, player) {
  await storeSession(driver, player);
  await driver.navigate().refresh();
  // Asked of the page, not found as an element: the document's first screen is in
  // the root too, and an element found while the interface replaces it is gone
  // before the driver can hand it over.
  await interfaceDrawn(driver);
  await driver.wait(
    () => driver.executeScript("return document.querySelector('#root *') !== null"),
    15000,
    'no interface after the reload',
  );
  await go(driver, '/game');
  await waitForFrame(driver, player.user.username);
}

export const localStorageDump = (driver) =>
  driver.executeScript(
    'const o = {}; for (let i = 0; i < localStorage.length; i++) { const k = localStorage.key(i); o[k] = localStorage.getItem(k); } return o;',
  );

/** The persisted auth entry, parsed; null when there is none. */
export async function authEntry(driver) {
  const text = await driver.executeScript("return localStorage.getItem('auth-storage');");
  return text === null ? null : JSON.parse(text);
}

/** The token file the host keeps without a session bus. */
export const tokenFile = (home) => path.join(home.path, '.config', 'kelvaro', 'session-token');

export const storedToken = (home) =>
  existsSync(tokenFile(home)) ? readFileSync(tokenFile(home), 'utf8') : null;

/** What the host's token store answers the interface. */
export async function loadedToken(driver) {
  const answer = await inPage(driver, "() => window.__kelvaro.invoke('load_session_token')");
  if (!answer.ok) throw new Error(`load_session_token failed: ${answer.error}`);
  return answer.value;
}

/**
 * The interface's API calls the server has logged (it runs with
 * --log-level debug), as "METHOD path -> status"; the host's own update
 * checks left out.
 */
export const serverCalls = (server) =>
  server.output.stderr
    .split('\n')
    .map((line) => line.match(/((?:GET|POST|PUT|DELETE) \/api\/\S+ -> \d+)/)?.[1])
    .filter((call) => call && !call.includes(' /api/updates/'));

/** Closes the floating chat panel (when open), so it covers nothing a test clicks. */
export async function closeChat(driver) {
  const close = await driver.findElements(By.css('button[aria-label="Close chat"]'));
  if (close.length > 0) await close[0].click();
}

/**
 * Waits until the interface has drawn over the document's own first screen
 * (the same markup, replaced as the interface starts), so that an element a
 * journey finds is the interface's and stays in the page. A window that shows
 * no page in time is left to the journey's own checks.
 */
export async function interfaceDrawn(driver) {
  const deadline = Date.now() + 15000;
  while (Date.now() < deadline) {
    try {
      const first = await driver.executeScript(
        "return document.readyState !== 'loading' && !document.querySelector('[data-first-screen]')",
      );
      if (first) return;
    } catch {
      // the page is between documents
    }
    await new Promise((r) => setTimeout(r, 50));
  }
}
