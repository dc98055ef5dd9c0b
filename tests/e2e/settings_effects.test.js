// The player's preferences acting on the real window: desktop notices through
// a notification service on the test's own message bus, auto-collect, and the
// C and Enter shortcuts. Preferences are stored under "kelvaro_settings"
// before the interface loads, as a saved settings page leaves them.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By, until } from "selenium-webdriver";
import { startNotificationService, startPrivateBus } from "./desktop_bus.js";
import {
  apiPost,
  clientBinary,
  displayEnvironment,
  registerPlayer,
  startProcess,
  stopProcess,
  waitFor,
} from "./harness.js";
import { useJourney } from "./journey.js";
import {
  byText,
  go,
  openGameAs,
  serverCalls,
  stripGold,
  waitForHash,
} from "./ui.js";

const SETTINGS = {
  notifications: true,
  soundEffects: true,
  music: true,
  musicVolume: 50,
  fullscreen: false,
  darkMode: true,
  autoCollect: false,
  showDamageNumbers: true,
  showPlayerNames: true,
  lowGraphics: false,
};

async function kingdomOf(server, token) {
  const answer = await fetch(`${server.origin}/api/kingdom`, {
    headers: { Authorization: `Bearer ${token}` },
  }).then((r) => r.json());
  return answer.kingdom;
}

/** Opens "/game" for `player` with these preferences stored before the interface loads. */
async function openWithSettings(driver, player, settings) {
  await driver.executeScript(
    'localStorage.setItem("kelvaro_settings", arguments[0]);',
    JSON.stringify({ ...SETTINGS, ...settings }),
  );
  await openGameAs(driver, player);
}

const hasFocus = (driver) =>
  driver.executeScript("return document.hasFocus();");

/**
 * Puts the client window in the background the way another program does: a
 * second window (a plain client, not driven) opens on the display and takes
 * the focus.
 */
async function focusElsewhere(journey, driver) {
  if (!(await hasFocus(driver))) return null;
  const home = journey.home("focus-thief");
  const thief = startProcess(
    clientBinary,
    ["--server-origin", "http://127.0.0.1:9"],
    {
      env: displayEnvironment(journey.display, home),
    },
  );
  await waitFor(async () => !(await hasFocus(driver)), {
    timeoutMs: 20000,
    what: "the client window to lose the focus",
  });
  return thief;
}

describe("preferences on the real window", () => {
  const journey = useJourney({
    server: { extraArgs: ["--time-scale", "20", "--log-level", "debug"] },
  });
  let bus;
  let service;
  before(async () => {
    bus = await startPrivateBus();
    service = await startNotificationService(bus);
  });
  after(async () => {
    await service?.stop();
    await bus?.stop();
  });

  test("a building finishing in the background raises one desktop notice, none with notifications off", async () => {
    const { server } = journey;
    const { driver } = await journey.launch({
      label: "notices",
      env: { DBUS_SESSION_BUS_ADDRESS: bus.address },
    });
    // The client under --automation says so to the page (which keeps quiet).
    assert.equal(
      await driver.executeScript("return navigator.webdriver;"),
      true,
    );
    const thieves = [];
    try {
      for (const [name, notifications] of [
        ["Herald", true],
        ["Hermit", false],
      ]) {
        const player = await registerPlayer(server, name);
        await openWithSettings(driver, player, { notifications });
        await go(driver, "/kingdom");
        await driver.wait(
          until.elementLocated(byText("h1", `${name}'s Kingdom`)),
          15000,
        );
        const thief = await focusElsewhere(journey, driver);
        if (thief) thieves.push(thief);

        // The Castle's upgrade takes 9 s here; the page sees it running, then done.
        const castle = (await kingdomOf(server, player.token)).buildings[0];
        const before = service.notices().length;
        await apiPost(
          server,
          `/api/kingdom/buildings/${castle.id}/upgrade`,
          {},
          player.token,
        );
        await driver.executeScript("location.hash = '#/game'");
        await driver.executeScript("location.hash = '#/kingdom'");
        await driver.wait(
          until.elementLocated(byText("span", "Upgrading")),
          15000,
        );
        await driver.wait(until.elementLocated(byText("span", "Lvl 2")), 30000);
        // Time for a notice already on its way, and for a second one that must not come.
        await new Promise((resolve) => setTimeout(resolve, 6000));
        const got = service.notices().slice(before);
        if (notifications) {
          assert.deepEqual(
            got.map(({ title, body, actions }) => ({ title, body, actions })),
            [
              {
                title: "Building complete",
                body: "Castle reached level 2.",
                actions: ["default", "Open"],
              },
            ],
          );
          // Activating the notice shows its page.
          await go(driver, "/game");
          await waitForHash(driver, "#/game");
          service.activate(got[0].id);
          await waitForHash(driver, "#/kingdom");
          // ...and brings the window back to the front where the display
          // server gives windows the focus (a headless compositor has no seat).
          if (thief) {
            await waitFor(() => hasFocus(driver), {
              what: "the notice to raise the window",
            });
          }
        } else {
          assert.deepEqual(got, []);
        }
      }
    } finally {
      for (const thief of thieves) await stopProcess(thief);
    }
  });

  test("auto-collect raises the gold without a click; C collects on the dashboard; Enter asks for the chat", async () => {
    const server = await journey.startServer({
      extraArgs: ["--time-scale", "1000", "--log-level", "debug"],
    });
    const { driver } = await journey.launch({ label: "collect" });
    const goldOnServer = async (token) => (await kingdomOf(server, token)).gold;
    const collects = () =>
      serverCalls(server).filter(
        (c) => c === "POST /api/kingdom/collect -> 200",
      ).length;

    // Auto-collect on: the frame's poll collects at once and every 30 s.
    const saver = await registerPlayer(server, "Saver");
    await openWithSettings(driver, saver, { autoCollect: true });
    await waitFor(() => collects() >= 1, {
      what: "the first automatic collection",
    });
    const first = await goldOnServer(saver.token);
    await waitFor(async () => (await goldOnServer(saver.token)) > first, {
      timeoutMs: 45000,
      intervalMs: 1000,
      what: "the gold to rise at the next poll",
    });
    assert.equal(
      (await driver.findElements(byText("button", "Collect"))).length,
      1,
      "the dashboard was shown all along",
    );

    // Auto-collect off: nothing is collected until the player presses C.
    const presser = await registerPlayer(server, "Presser");
    await openWithSettings(driver, presser, { autoCollect: false });
    const before = collects();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    assert.equal(collects(), before);
    const gold = await goldOnServer(presser.token);
    await driver.actions().sendKeys("c").perform();
    await waitFor(() => collects() === before + 1, { what: "C to collect" });
    await driver.wait(
      until.elementLocated(byText("p", "Resources Collected!")),
      15000,
    );
    assert.ok((await goldOnServer(presser.token)) > gold);
    await waitFor(async () => (await stripGold(driver)) !== "0", {
      what: "the strip",
    });

    // Enter opens the chat panel and puts the focus in its message field.
    await driver.executeScript("document.activeElement?.blur();");
    await driver.actions().sendKeys("\uE007").perform();
    await waitFor(
      async () =>
        (await driver.executeScript(
          "return document.activeElement?.getAttribute('aria-label');",
        )) === "Message",
      { what: "Enter to focus the chat input" },
    );
  });
});
