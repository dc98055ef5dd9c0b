// Idle cost of every page in the real window: signed in, each route of the
// interface is opened, left to settle (loaded, and the pulses and fade-ins of
// its arrival played out), and then nothing happens; the CPU time
// its web process uses over 10 s is printed as a share of one core. The median
// of several windows per page, because the machine may be shared.
//   node bench/idle/run.mjs BUILD_DIR [WINDOWS] [ROUTE,ROUTE...] [arrival]
// Prints one line a page: "idle ROUTE PERCENT", and "focus ..." with what the
// page saw of the window (a focused, visible window is the costly case).
// With "arrival", each window is a fresh visit instead: the page is opened
// from another one and measured from one second after it was asked for, so
// what a page plays on arrival counts too ("arrival ROUTE PERCENT", the
// median over WINDOWS visits).
import { readFileSync, readdirSync, readlinkSync } from "node:fs";
import path from "node:path";

const buildDir = path.resolve(process.argv[2] ?? "build");
const windows = Number(process.argv[3] ?? 3);
// An optional comma-separated list of routes measures only those.
const only =
  process.argv[4] && process.argv[4] !== "all" ? process.argv[4].split(",") : null;
const fromArrival = process.argv[5] === "arrival";
const ARRIVAL_MS = 1_000;
const WINDOW_MS = 10_000;
const CLOCK_TICKS_PER_S = 100; // USER_HZ on Linux
process.env.KELVARO_BUILD_DIR = buildDir;

const e2e = new URL("../../tests/e2e/", import.meta.url);
const harness = await import(new URL("harness.js", e2e));
const { go, openGameAs, waitForHash } = await import(new URL("ui.js", e2e));
const { FORWARDS, PAGES } = await import(new URL("routes.js", e2e));
const { By } = await import(
  new URL("node_modules/selenium-webdriver/index.js", e2e)
);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function children(pid) {
  const found = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(
        stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1],
      );
      if (parent === pid) found.push(Number(entry));
    } catch {
      // the process has ended meanwhile
    }
  }
  return found;
}

function descendants(pid) {
  return children(pid).flatMap((child) => [child, ...descendants(child)]);
}

/** The client process started with this home (there is one per home). */
function clientProcess(home) {
  const binary = path.resolve(harness.clientBinary);
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== binary) continue;
      const env = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (env.includes(`HOME=${home.path}`)) return Number(entry);
    } catch {
      // not ours to read, or gone
    }
  }
  throw new Error("client process not found");
}

function webProcess(client) {
  const found = descendants(client).filter((pid) => {
    try {
      return readFileSync(`/proc/${pid}/comm`, "utf8").startsWith(
        "WebKitWebProces",
      );
    } catch {
      return false;
    }
  });
  if (found.length !== 1)
    throw new Error(`expected one web process, found ${found.length}`);
  return found[0];
}

function cpuTicks(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return Number(fields[11]) + Number(fields[12]); // utime + stime
}

async function settle(driver) {
  await harness.waitFor(
    async () =>
      (
        await driver.findElements(
          By.css('[aria-busy="true"], [aria-label^="Loading"]'),
        )
      ).length === 0,
    { timeoutMs: 20000, what: "the page to finish loading" },
  );
  // A page's arrival may play a few pulses or fade-ins; idle is once they are
  // over. Endless animations are not waited for (and are reported).
  const endless = await driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const all = document.getAnimations();
    const ends = (a) => Number.isFinite(a.effect?.getComputedTiming().endTime ?? Infinity);
    const endless = all.filter((a) => !ends(a) && a.playState === 'running')
      .map((a) => (a.animationName ?? 'animation') + ' on ' + (a.effect?.target?.getAttribute?.('class') ?? '?').slice(0, 60));
    Promise.race([
      Promise.allSettled(all.filter(ends).map((a) => a.finished)),
      new Promise((resolve) => setTimeout(resolve, 60000)),
    ]).then(() => done(endless));
  `);
  for (const e of endless) console.error(`endless animation: ${e}`);
  await sleep(2000);
}

const display = await harness.startDisplay();
const server = await harness.startServer();
const home = harness.freshHome("idle");
let client;
try {
  const player = await harness.registerPlayer(server, "Idler");
  client = await harness.launchClient({
    display,
    home,
    args: ["--server-origin", server.origin],
  });
  const { driver } = client;
  await driver.manage().setTimeouts({ script: 90000 });
  await openGameAs(driver, player);
  const web = webProcess(clientProcess(home));

  const measure = async () => {
    const before = cpuTicks(web);
    const started = process.hrtime.bigint();
    await sleep(WINDOW_MS);
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    return (100 * (cpuTicks(web) - before)) / CLOCK_TICKS_PER_S / seconds;
  };
  // Each visit starts on another page of the game, so the measured one arrives
  // afresh while the game's frame stays (as when a player moves between pages;
  // a frame that mounts anew also starts its own update check).
  const visit = async (route) => {
    const away = route === "/profile" ? "/settings" : "/profile";
    await go(driver, away);
    await waitForHash(driver, `#${away}`);
    await settle(driver);
    const asked = Date.now();
    await go(driver, route);
    await waitForHash(driver, `#${FORWARDS[route] ?? route}`);
    await harness.waitFor(
      async () =>
        (
          await driver.findElements(
            By.css('[aria-busy="true"], [aria-label^="Loading"]'),
          )
        ).length === 0,
      { timeoutMs: 20000, what: "the page to finish loading" },
    );
    await sleep(Math.max(0, asked + ARRIVAL_MS - Date.now()));
    return measure();
  };

  for (const route of PAGES.filter((r) => !only || only.includes(r))) {
    if (fromArrival) {
      const shares = [];
      for (let i = 0; i < windows; i++) shares.push(await visit(route));
      console.log(`arrival ${route} ${median(shares).toFixed(1)}`);
      continue;
    }
    await go(driver, route);
    await waitForHash(driver, `#${FORWARDS[route] ?? route}`);
    await settle(driver);
    const shares = [];
    for (let i = 0; i < windows; i++) shares.push(await measure());
    console.log(`idle ${route} ${median(shares).toFixed(1)}`);
  }
  const seen = await driver.executeScript(
    'return [document.hasFocus(), document.visibilityState].join(" ");',
  );
  console.log(`focus ${seen}`);
} finally {
  await client?.close();
  await server.stop();
  server.remove();
  home.remove();
  display.stop();
}
