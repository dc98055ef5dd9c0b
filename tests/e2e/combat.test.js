// The combat page on the real window against the development server: a new
// player trains two knights, sees them in the army, deploys every idle group,
// attacks until the battle is won, and sees the rewards on the page and the
// top bar's gold rise by the gold reward.
//
// The battle is deterministic: a new account holds a knight group and an
// archer group, the two trained knights join them, and the foes are made from
// the army's strength, so the attacks win within the server's round limit.
//
// Last, with gold left for three knights only, an order of four is taken in
// part: the page says "Trained 3 of 4 knights" beside the server's refusal,
// and its army and the top bar's gold are the server's.
//
// The four tabs are photographed into /tmp/combat-<tab>.png for a person to
// look at; a picture that cannot be taken does not fail the test.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { describe, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { apiGet, apiPost, registerPlayer, waitFor } from "./harness.js";
import { useJourney } from "./journey.js";
import { byText, go, openGameAs, stripGold } from "./ui.js";

/** Photographs the whole virtual display, read directly rather than through the driver. */
function shot(display, name) {
  try {
    execFileSync(
      "import",
      ["-display", display.name, "-window", "root", `/tmp/combat-${name}.png`],
      { timeout: 20000, stdio: "ignore" },
    );
  } catch {
    // the pictures are for looking at; the journey does not depend on them
  }
}

/** An amount as formatCompact shows it ("1.3K", "667", "1,250") as a number. */
function compactAmount(text) {
  const match = text.trim().match(/^([\d.,]+)([KM]?)$/);
  assert.ok(match, `"${text}" is not an amount`);
  const scale = { "": 1, K: 1_000, M: 1_000_000 }[match[2]];
  return Number(match[1].replaceAll(",", "")) * scale;
}

const tab = (id) => By.css(`#combat-tab-${id}`);
const armyUnit = (name) =>
  By.xpath(
    `//li[@data-testid="army-unit"][.//span[normalize-space()="${name}"]]`,
  );
const idleUnits = By.xpath(
  '//section[.//h2[normalize-space()="Select Units to Deploy"]]//button[@aria-pressed]',
);
const battleCards = By.xpath(
  '//section[.//h2[normalize-space()="Active Battles"]]//button',
);
const message = (text) =>
  By.xpath(`//p[@role="status"][normalize-space()="${text}"]`);

/** The round and status the battle's card in the list shows. */
async function battleCard(driver) {
  const cards = await driver.findElements(battleCards);
  if (cards.length !== 1) return undefined;
  const text = await cards[0].getText();
  const round = Number(text.match(/Round (\d+)/)?.[1]);
  const status = await cards[0]
    .findElement(By.xpath("./div[1]/span[2]"))
    .getText();
  return { round, status };
}

describe("combat page", () => {
  const journey = useJourney({ server: true });

  test("trains two knights, deploys the idle army, wins a battle and is paid its gold", async () => {
    const { server, display } = journey;
    const player = await registerPlayer(server, "Warlord");
    const { driver } = await journey.launch({ label: "combat" });
    await openGameAs(driver, player);

    await go(driver, "/combat");
    await driver.wait(
      until.elementLocated(byText("h1", "Combat Arena")),
      15000,
    );
    // The starting army: one knight group and one archer group.
    await driver.wait(
      until.elementLocated(armyUnit("Knight 1")),
      15000,
      "no Knight 1",
    );
    await driver.findElement(armyUnit("Archer 1"));
    assert.equal(
      (await driver.findElements(By.css('[data-testid="army-unit"]'))).length,
      2,
    );
    await waitFor(async () => (await stripGold(driver)) === "1.5K", {
      what: "the strip to show the starting gold",
    });

    // Train two knights: the type from the list, the quantity raised to 2.
    const typeList = await driver.findElement(
      By.xpath('//label[span[normalize-space()="Unit Type"]]//select'),
    );
    await typeList
      .findElement(By.xpath('.//option[normalize-space()="Knight (Tank)"]'))
      .click();
    assert.equal(await typeList.getAttribute("value"), "knight");
    await driver.findElement(By.css('button[aria-label="More"]')).click();
    const quantity = await driver.findElement(
      By.css('input[aria-labelledby="quantity-label"]'),
    );
    assert.equal(await quantity.getAttribute("value"), "2");
    const cost = await driver
      .findElement(By.css('[data-testid="training-cost"]'))
      .getText();
    assert.match(cost, /Kelvaro Coins:\s*200(?!\d)/);
    assert.match(cost, /Food:\s*100(?!\d)/);
    await driver.findElement(byText("button", "Train Units")).click();
    await driver.wait(
      until.elementLocated(message("Successfully trained 2 knight(s)")),
      15000,
      "no training message",
    );

    // Both knights join the army as idle groups of one, and 200 gold is gone.
    for (const name of ["Knight 2", "Knight 3"]) {
      const unit = await driver.wait(
        until.elementLocated(armyUnit(name)),
        15000,
        `no ${name}`,
      );
      const text = await unit.getText();
      assert.match(text, /Count: 1(?!\d)/);
      assert.match(text, /Idle$/);
    }
    assert.equal(
      (await driver.findElements(By.css('[data-testid="army-unit"]'))).length,
      4,
    );
    await waitFor(async () => (await stripGold(driver)) === "1.3K", {
      what: "the strip to show 1300 gold after training",
    });
    const goldBeforeVictory = compactAmount(await stripGold(driver));
    shot(display, "army");

    // Deploy every idle group.
    await driver.findElement(tab("deploy")).click();
    await waitFor(
      async () => (await driver.findElements(idleUnits)).length === 4,
      {
        what: "the four idle groups on the Deploy tab",
      },
    );
    for (const unit of await driver.findElements(idleUnits)) await unit.click();
    await driver.findElement(byText("span", "4 units selected"));
    shot(display, "deploy");
    await driver.findElement(byText("button", "Deploy Units")).click();
    await driver.wait(
      until.elementLocated(message("Units deployed successfully")),
      15000,
      "no deployment message",
    );

    // The new battle is listed; open it and attack until it is over.
    await driver.findElement(tab("active")).click();
    const first = await waitFor(() => battleCard(driver), {
      what: "the new battle in the list",
    });
    assert.deepEqual(first, { round: 1, status: "active" });
    await driver.findElement(battleCards).click();
    const details = By.css('[data-testid="selected-battle"]');
    await driver.wait(
      until.elementLocated(details),
      15000,
      "no battle details",
    );
    let current = first;
    while (current.status === "active") {
      assert.ok(current.round < 20, "the battle outlasted the round limit");
      const round = current.round;
      await waitFor(
        async () => {
          const attack = await driver
            .findElement(details)
            .findElement(byText("button", "Attack"));
          if (!(await attack.isEnabled())) return false;
          await attack.click();
          return true;
        },
        { what: `the Attack button in round ${round}` },
      );
      current = await waitFor(
        async () => {
          const card = await battleCard(driver);
          return card?.round === round + 1 ? card : undefined;
        },
        { timeoutMs: 20000, what: `round ${round + 1} in the battle list` },
      );
    }
    assert.equal(current.status, "completed");

    // The won battle shows its rewards and no more actions.
    const rewards = await driver.wait(
      until.elementLocated(By.css('[data-testid="battle-rewards"]')),
      15000,
      "no rewards",
    );
    const paid = {};
    for (const line of await rewards.findElements(By.css("li"))) {
      const [type, amount] = (await line.getText()).split(":");
      paid[type.trim()] = compactAmount(amount);
    }
    // Each reward by its display name, never the server's key.
    assert.deepEqual(Object.keys(paid).sort(), ["Food", "Hero XP", "Kelvaro Coins"]);
    assert.ok(paid["Kelvaro Coins"] > 0, "a victory pays gold");
    assert.equal(
      (
        await driver
          .findElement(details)
          .findElements(byText("h3", "Combat Actions"))
      ).length,
      0,
    );
    shot(display, "active");

    // The top bar is told at once: its gold rises by the reward (shown to 0.1K).
    const goldAfter = await waitFor(
      async () => {
        const gold = compactAmount(await stripGold(driver));
        return gold > goldBeforeVictory ? gold : undefined;
      },
      { what: "the strip to show more gold after the victory" },
    );
    assert.ok(
      Math.abs(goldAfter - (goldBeforeVictory + paid["Kelvaro Coins"])) <= 100,
      `strip ${goldAfter} after ${goldBeforeVictory} and a reward of ${paid["Kelvaro Coins"]}`,
    );

    // The world bosses are listed for the hunt.
    await driver.findElement(tab("boss")).click();
    await waitFor(
      async () =>
        (await driver.findElements(By.css('[data-testid="world-boss"]')))
          .length === 2,
      { what: "the two world bosses" },
    );
    shot(display, "boss");

    // Spend down to gold for three knights but not four, through the API.
    const serverGold = async () =>
      (await apiGet(server, "/api/kingdom", player.token)).kingdom.gold;
    const spent = Math.floor(((await serverGold()) - 300) / 100);
    for (let i = 0; i < spent; i++)
      await apiPost(server, "/api/combat/units/train", { type: "knight" }, player.token);
    const goldLeft = await serverGold();
    assert.ok(goldLeft >= 300 && goldLeft < 400, `${goldLeft} gold left`);

    await driver.findElement(tab("army")).click();
    await driver.findElement(byText("button", "Refresh")).click();
    await driver
      .findElement(
        By.xpath('//label[span[normalize-space()="Unit Type"]]//select'),
      )
      .findElement(By.xpath('.//option[normalize-space()="Knight (Tank)"]'))
      .click();
    const amount = await driver.findElement(
      By.css('input[aria-labelledby="quantity-label"]'),
    );
    assert.equal(await amount.getAttribute("value"), "1");
    for (let i = 0; i < 3; i++)
      await driver.findElement(By.css('button[aria-label="More"]')).click();
    assert.equal(await amount.getAttribute("value"), "4");
    // The message stays for 3 s; the page records every alert it shows, so a
    // driver that is slow to look (a loaded machine) still reads what was shown.
    await driver.executeScript(`
      window.shownAlerts = [];
      new MutationObserver(() => {
        for (const alert of document.querySelectorAll('p[role="alert"]'))
          if (!window.shownAlerts.includes(alert.textContent)) window.shownAlerts.push(alert.textContent);
      }).observe(document.body, { childList: true, subtree: true, characterData: true });`);
    await driver.findElement(byText("button", "Train Units")).click();
    let shownAlerts = [];
    await waitFor(
      async () => {
        shownAlerts = await driver.executeScript("return window.shownAlerts");
        return shownAlerts.length > 0;
      },
      { timeoutMs: 15000, what: "a message after the batch" },
    );
    assert.equal(shownAlerts.length, 1, `one message: ${shownAlerts}`);
    assert.match(
      shownAlerts[0].trim(),
      /^Trained 3 of 4 knights — Not enough resources: missing \d+ Kelvaro Coins$/,
    );
    const serverUnits = (
      await apiGet(server, "/api/combat/units", player.token)
    ).data.map((u) => u.name);
    const wanted = [...serverUnits].sort().join(", ");
    let shown = "";
    await waitFor(
      async () => {
        const names = [];
        for (const card of await driver.findElements(
          By.css('[data-testid="army-unit"] span.truncate'),
        ))
          names.push(await card.getAttribute("textContent"));
        shown = names.sort().join(", ");
        return shown === wanted;
      },
      { what: "the army list to be the server's" },
    ).catch((error) => {
      throw new Error(`${error.message}: page [${shown}], server [${wanted}]`);
    });
    // The strip follows the server; production may add a coin meanwhile.
    await waitFor(
      async () =>
        Math.abs(compactAmount(await stripGold(driver)) - (await serverGold())) <= 1,
      { what: "the strip to show the server's gold after the batch" },
    );
    shot(display, "batch");
  });
});
