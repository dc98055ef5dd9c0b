// The live chat between two real clients on one server: a message in a channel
// reaches the other player with the sender's name; the history survives a
// client restart; both reconnect after the server restarts; and a player who
// was away finds what was written meanwhile.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { By, Key, until } from "selenium-webdriver";
import { registerPlayer, screenshot, waitFor } from "./harness.js";
import { useJourney } from "./journey.js";
import { byText, localStorageDump, openGameAs } from "./ui.js";

const SHOTS = process.env.KELVARO_CHAT_SHOTS;

const panel = By.css('aside[aria-label="Chat"]');
const tab = (label) => By.css(`[role="tab"][aria-label="${label}"]`);
const messageRow = (text) =>
  By.xpath(
    `//ol[@aria-label="Messages"]/li[.//span[normalize-space()="${text}"]]`,
  );

async function waitConnected(driver, timeoutMs = 30000) {
  await driver.wait(
    until.elementLocated(
      By.css('aside[aria-label="Chat"] [aria-label="Connected"]'),
    ),
    timeoutMs,
    "the chat never connected",
  );
}

async function openChannel(driver, label) {
  const tabs = await driver.findElements(By.css('[role="tab"]'));
  for (const t of tabs) {
    if ((await t.getAttribute("aria-label")).startsWith(label))
      return t.click();
  }
  throw new Error(`no channel tab ${label}`);
}

async function say(driver, text) {
  const input = await driver.wait(
    until.elementLocated(By.css('input[aria-label="Message"]')),
    15000,
  );
  await driver.wait(
    until.elementIsEnabled(input),
    30000,
    "the message input stays disabled",
  );
  await input.sendKeys(text, Key.ENTER);
}

/**
 * The sender shown on the row holding `text` in the open channel. Read by the
 * page in one step: the row of a message just sent is drawn anew when the
 * server's copy of it comes back, so a row found first may be gone before its
 * sender is read.
 */
async function senderOf(driver, text, timeoutMs = 20000) {
  let sender = null;
  await driver.wait(
    async () => {
      sender = await driver.executeScript(
        `const rows = document.querySelectorAll('ol[aria-label="Messages"] > li');
         for (const row of rows) {
           const said = [...row.querySelectorAll('span')].some(
             (s) => s.textContent.trim() === arguments[0],
           );
           if (said) return row.querySelector('span.font-semibold')?.innerText.trim() ?? null;
         }
         return null;`,
        text,
      );
      return sender !== null;
    },
    timeoutMs,
    `no "${text}"`,
  );
  return sender;
}

async function shot(driver, name) {
  if (!SHOTS) return;
  const { writeFileSync } = await import("node:fs");
  writeFileSync(
    `${SHOTS}/${name}.png`,
    await screenshot(driver),
    "base64",
  );
}

describe("live chat", () => {
  const journey = useJourney();

  test("two players talk across client and server restarts", async () => {
    const server = await journey.startServer();
    const amber = await registerPlayer(server, "Amberly");
    const bran = await registerPlayer(server, "Brannoc");
    const a = await journey.launch({ label: "amberly" });
    let b = await journey.launch({ label: "brannoc" });
    const bHome = b.home;
    await openGameAs(a.driver, amber);
    await openGameAs(b.driver, bran);
    await waitConnected(a.driver);
    await waitConnected(b.driver);

    // A writes in "trade", mentioning B; B, on "global", sees the unread count.
    await openChannel(a.driver, "Trade");
    await say(a.driver, "Selling wood @Brannoc #market");
    assert.equal(
      await senderOf(a.driver, "Selling wood @Brannoc #market"),
      "Amberly",
    );
    await b.driver.wait(until.elementLocated(tab("Trade, 1 unread")), 20000);
    await b.driver.wait(
      until.elementLocated(byText("div", "Amberly mentioned you")),
      10000,
    );
    await shot(b.driver, "unread-and-mention-toast");
    await openChannel(b.driver, "Trade");
    assert.equal(
      await senderOf(b.driver, "Selling wood @Brannoc #market"),
      "Amberly",
    );
    // One row only, though the sender's own copy came back from the server.
    assert.equal(
      (await a.driver.findElements(messageRow("Selling wood @Brannoc #market")))
        .length,
      1,
    );
    await shot(b.driver, "trade-channel");

    // The mention suggestions list who is online.
    const input = await a.driver.findElement(
      By.css('input[aria-label="Message"]'),
    );
    await input.sendKeys("@Br");
    await a.driver.wait(
      until.elementLocated(byText("p", "Mention someone (2 online)")),
      10000,
    );
    await shot(a.driver, "mention-suggestions");
    await a.driver
      .findElement(
        By.xpath('//li/button[.//span[normalize-space()="Brannoc"]]'),
      )
      .click();
    assert.equal(await input.getAttribute("value"), "@Brannoc ");
    // (clear() would bypass the page's own record of the input.)
    await input.sendKeys(Key.chord(Key.CONTROL, 'a'), Key.BACK_SPACE);
    assert.equal(await input.getAttribute('value'), '');

    // B restarts: the history is there before and after the connection comes back.
    await b.close();
    b = await journey.launch({ home: bHome });
    await openGameAs(b.driver, bran);
    await openChannel(b.driver, "Trade");
    assert.equal(
      await senderOf(b.driver, "Selling wood @Brannoc #market"),
      "Amberly",
    );
    const stored = JSON.parse(
      (await localStorageDump(b.driver)).kelvaro_chat_messages,
    );
    assert.ok(
      stored.some((m) => m.content === "Selling wood @Brannoc #market"),
    );
    await waitConnected(b.driver);
    assert.equal(
      (await b.driver.findElements(messageRow("Selling wood @Brannoc #market")))
        .length,
      1,
    );

    // The server restarts: both clients reconnect on their own and talk again.
    await server.stop();
    await a.driver.wait(
      until.elementLocated(
        By.css('aside[aria-label="Chat"] [aria-label="Disconnected"]'),
      ),
      15000,
    );
    await shot(a.driver, "disconnected");
    await journey.startServer({ port: server.port, dir: server.dir });
    await waitConnected(a.driver);
    await waitConnected(b.driver);
    await say(b.driver, "Back after the restart");
    await openChannel(a.driver, "Trade");
    assert.equal(await senderOf(a.driver, "Back after the restart"), "Brannoc");

    // B is closed while A writes; B finds the message when it starts again.
    await b.close();
    await say(a.driver, "Written while you were away");
    b = await journey.launch({ home: bHome });
    await openGameAs(b.driver, bran);
    await waitConnected(b.driver);
    await openChannel(b.driver, "Trade");
    assert.equal(
      await senderOf(b.driver, "Written while you were away"),
      "Amberly",
    );

    // The panel's other views.
    await b.driver.findElement(By.css('button[aria-label="Minimize"]')).click();
    await shot(b.driver, "minimized");
    await b.driver
      .findElement(By.css('button[aria-label="Close chat"]'))
      .click();
    await waitFor(
      async () =>
        (await b.driver.findElements(By.css('input[aria-label="Message"]')))
          .length === 0,
    );
    await b.driver.wait(until.elementLocated(panel), 5000);
    await shot(b.driver, "closed");
  });
});
