// World map frame cost in the real client window.
//
// Starts kelvaro-server (300 enemies) and the kelvaro client under Xvfb,
// signs a new player in, opens "/map" at zoom 0.5 (a 40 × 40 window) and
// measures, in the page, the time from a change to the end of the layout
// that follows it (script, rendering, commit, style and layout; painting is
// not included):
//   - walk step: a "d"/"a" key press, the player moves one tile;
//   - enemy tick: the 3 s timer's callback, with 300 enemies;
//   - reference: a wheel pan of 40 columns, which brings a whole new window
//     of 1600 tiles (what every update would cost without per-tile reuse).
// Prints medians and 90th percentiles in milliseconds; with --shots DIR it
// also saves screenshots of "/game" and "/map" at 1400 × 900.
//
//   node bench/world_map/run.mjs [--steps N] [--ticks N] [--shots DIR]

import { writeFileSync } from "node:fs";
import {
  freshHome,
  inPage,
  launchClient,
  startDisplay,
  startServer,
  waitFor,
} from "../../tests/e2e/harness.js";

/** A new account with an archetype, through the server's API. */
async function registerPlayer(server, name, archetypeId) {
  const post = async (path, body, token) => {
    const answer = await fetch(`${server.origin}${path}`, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        ...(token ? { Authorization: `Bearer ${token}` } : {}),
      },
      body: JSON.stringify(body),
    });
    const data = await answer.json();
    if (!answer.ok)
      throw new Error(`${path}: ${answer.status} ${JSON.stringify(data)}`);
    return data;
  };
  const { token, user } = await post("/api/auth/register", {
    username: name,
    email: `${name.toLowerCase()}@example.com`,
    password: "bench password 1",
  });
  await post("/api/archetypes/select", { archetypeId }, token);
  return {
    token,
    user: {
      id: user.id,
      username: user.username,
      email: user.email,
      vipLevel: 2,
      archetypeId,
    },
  };
}

/**
 * Signs in as a returning player of an earlier version would be: the account
 * and token in the stored entry, which the client moves into its secret
 * storage when it starts.
 */
async function signInAs(driver, player, route) {
  await driver.executeScript(
    `localStorage.setItem('auth-storage', JSON.stringify({ state: { user: arguments[0], token: arguments[1], isAuthenticated: true }, version: 0 }));
     location.hash = '${route}'; location.reload();`,
    player.user,
    player.token,
  );
}

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const STEPS = Number(arg("--steps", 40));
const TICKS = Number(arg("--ticks", 15));
const SHOTS = arg("--shots", null);

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const stats = (samples) => {
  if (samples.length === 0) return { n: 0, median: NaN, p90: NaN, max: NaN };
  const s = [...samples].sort((a, b) => a - b);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { n: s.length, median: at(0.5), p90: at(0.9), max: s[s.length - 1] };
};
const fmt = (name, st) =>
  `${name.padEnd(42)} n=${String(st.n).padStart(3)}  median ${st.median.toFixed(2)} ms  p90 ${st.p90.toFixed(2)} ms  max ${st.max.toFixed(2)} ms`;

// In the page. `settle` resolves once every task queued so far has run (React
// renders a timer's update in one task posted during the callback; a key
// press's update in a microtask). `measure(change)` times one change:
//   committed:  (key presses) from the key to React's commit and the style
//               and layout forced right after it: the work this page does;
//   update:     from the change until every task queued by then has run, with
//               style and layout forced at the end (for a key press this also
//               holds the engine's rendering of the frame that shows it);
//   next frame: from the change to the first animation frame after that, so
//               it includes the wait for the display's next frame;
//   frame work: that frame's own style, layout, painting and compositing
//               (from its animation-frame callback to the first task after it).
// The enemy tick's 3000 ms timer and the auto-walk's 300 ms timer are wrapped
// so that each of their callbacks is measured.
const INSTALL = `
  const settle = () => new Promise((r) => { const c = new MessageChannel(); c.port1.onmessage = r; c.port2.postMessage(0); });
  const layout = () => { document.body.getBoundingClientRect(); return document.body.offsetHeight; };
  const measure = async (change) => {
    const t0 = performance.now();
    change();
    await null;
    // A key press's update has been rendered and committed by now (a
    // microtask); force its style and layout to time them too.
    layout();
    const committed = performance.now() - t0;
    await settle();
    layout();
    const update = performance.now() - t0;
    return new Promise((r) => requestAnimationFrame(() => {
      const f0 = performance.now();
      setTimeout(() => r({ committed, update, nextFrame: f0 - t0, frame: performance.now() - f0 }), 0);
    }));
  };
  window.__bench = { ticks: [], walks: [], measure };
  const original = window.setInterval;
  const timed = (list, fn) => () => { measure(fn).then((m) => list.push(m)); };
  window.setInterval = (fn, ms, ...rest) =>
    original(ms === 3000 ? timed(window.__bench.ticks, fn) : ms === 300 ? timed(window.__bench.walks, fn) : fn, ms, ...rest);
`;

const log = (...a) =>
  process.env.BENCH_VERBOSE && console.error("[bench]", ...a);
const display = await startDisplay();
log("display", display.name);
const server = await startServer();
const home = freshHome("bench-map");
const client = await launchClient({
  display,
  home,
  args: ["--server-origin", server.origin],
});
const { driver } = client;
log("client up");
try {
  await driver.manage().window().setRect({ width: 1400, height: 900 });
  const player = await registerPlayer(
    server,
    "Bencher",
    arg("--archetype", "runebound"),
  );
  log("registered");
  await signInAs(driver, player, "#/game");
  log("signed in");
  if (process.env.BENCH_VERBOSE) {
    await sleep(4000);
    log("hash", await driver.executeScript("return location.hash"));
  }
  await waitFor(
    async () =>
      (await driver.executeScript("return document.body.innerText")).includes(
        "Welcome back",
      ),
    {
      what: "the dashboard",
      timeoutMs: 20000,
    },
  );
  if (SHOTS) {
    await sleep(2500);
    writeFileSync(
      `${SHOTS}/game-1400x900.png`,
      await driver.takeScreenshot(),
      "base64",
    );
  }

  await driver.executeScript(INSTALL);
  await driver.executeScript("location.hash = '#/map';");
  await waitFor(
    async () =>
      await driver.executeScript(
        "return !!document.querySelector('[data-testid=map-area]')",
      ),
    {
      what: "the world map",
      timeoutMs: 20000,
    },
  );
  await sleep(500);
  if (SHOTS)
    writeFileSync(
      `${SHOTS}/map-1400x900.png`,
      await driver.takeScreenshot(),
      "base64",
    );

  // Zoom out to 0.5: three presses of "Zoom out" from 100 %.
  for (let i = 0; i < 3; i++) {
    await driver.executeScript(
      "document.querySelector('[aria-label=\"Zoom out\"]').click()",
    );
    await sleep(200);
  }
  const info = await driver.executeScript(
    "return { zoom: document.querySelector('[data-testid=zoom]').textContent, tiles: document.querySelectorAll('[data-tile]').length, enemies: document.body.innerText.match(/(\\\\d+) enemies/)?.[1] }",
  );
  console.log(
    `window: zoom ${info.zoom}, ${info.tiles} tiles drawn, ${info.enemies} live enemies`,
  );
  if (SHOTS)
    writeFileSync(
      `${SHOTS}/map-zoom50-1400x900.png`,
      await driver.takeScreenshot(),
      "base64",
    );
  if (SHOTS) {
    // An enemy selected, and an auto-walk towards it started by a double-click.
    await driver.executeScript(`
      const token = document.querySelector('[data-mob-id]');
      if (token) {
        token.click();
        const tile = token.closest('[data-tile]');
        const x = Number(tile.dataset.x) - 1, y = Number(tile.dataset.y);
        const target = document.querySelector('[data-tile][data-x="' + x + '"][data-y="' + y + '"]');
        target?.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
      }`);
    await sleep(1500);
    writeFileSync(
      `${SHOTS}/map-selected-walking-1400x900.png`,
      await driver.takeScreenshot(),
      "base64",
    );
    await driver.executeScript(
      "[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Stop')?.click()",
    );
    await driver.executeScript(
      "document.querySelector('button:has(svg.lucide-crosshair)')?.click()",
    );
    await sleep(300);
  }

  const run = async (body, ...args) => {
    const r = await inPage(driver, body, ...args);
    if (!r.ok) throw new Error(r.error);
    return r.value;
  };

  // Walk steps, all run inside the page (no WebDriver call in flight while
  // they are timed): alternate right and left so that the player stays in a
  // passable strip; a refused step changes nothing and is not counted.
  const steps = await run(
    `async (count) => {
      const pos = () => document.querySelector('[data-testid=position]').textContent;
      const out = [];
      for (let i = 0; i < count; i++) {
        const before = pos();
        const m = await window.__bench.measure(() =>
          window.dispatchEvent(new KeyboardEvent('keydown', { key: i % 2 === 0 ? 'd' : 'a', bubbles: true })));
        if (pos() !== before) out.push(m);
        await new Promise((r) => setTimeout(r, 120));
      }
      return out;
    }`,
    STEPS,
  );

  // Auto-walk: a double-click 12 tiles from the player towards the spawn
  // point's column (the city round it is all passable); its 300 ms steps are
  // timed through the wrapped timer.
  await run(`async () => {
    document.querySelector('button:has(svg.lucide-crosshair)')?.click();
    await new Promise((r) => setTimeout(r, 200));
    const [x, y] = document.querySelector('[data-testid=position]').textContent.split(',').map(Number);
    const tile = document.querySelector('[data-tile][data-x="' + (x > 250 ? x - 12 : x + 12) + '"][data-y="' + y + '"]');
    window.__bench.walks.length = 0;
    tile?.dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
  }`);
  await sleep(300 * 14 + 500);
  const walks = (
    await driver.executeScript("return window.__bench.walks")
  ).slice(0, 12);

  // Reference: a wheel pan of 40 columns brings a whole new window.
  const full = [];
  for (let i = 0; i < 10; i++) {
    full.push(
      await run(
        `async (dx) => {
          const area = document.querySelector('[data-testid=map-area]');
          return window.__bench.measure(() =>
            area.dispatchEvent(new WheelEvent('wheel', { deltaX: dx, bubbles: true, cancelable: true })));
        }`,
        i % 2 === 0 ? 2000 : -2000,
      ),
    );
    await sleep(150);
  }
  await run(
    `async () => document.querySelector('button:has(svg.lucide-crosshair)')?.click()`,
  );

  // Baseline frame: a one-pixel change outside the map.
  const idle = [];
  for (let i = 0; i < 10; i++) {
    idle.push(
      await run(
        `async (i) => {
        let dot = document.getElementById('bench-dot');
        if (!dot) { dot = document.createElement('div'); dot.id = 'bench-dot';
          dot.style.cssText = 'position:fixed;left:0;bottom:0;width:1px;height:1px'; document.body.append(dot); }
        return window.__bench.measure(() => { dot.style.background = i % 2 ? '#000' : '#fff'; });
      }`,
        i,
      ),
    );
    await sleep(100);
  }

  // Enemy ticks: leave the player alone and collect the measured callbacks.
  await driver.executeScript("window.__bench.ticks.length = 0;");
  await waitFor(
    async () =>
      (await driver.executeScript("return window.__bench.ticks.length")) >=
      TICKS,
    {
      what: `${TICKS} enemy ticks`,
      timeoutMs: TICKS * 3000 + 10000,
    },
  );
  const ticks = await driver.executeScript("return window.__bench.ticks");

  const report = (name, list) => {
    console.log(fmt(`${name}: update`, stats(list.map((m) => m.update))));
    console.log(
      fmt(`${name}: next frame`, stats(list.map((m) => m.nextFrame))),
    );
    console.log(fmt(`${name}: frame work`, stats(list.map((m) => m.frame))));
  };
  console.log(
    fmt(
      "walk step: committed, style and layout",
      stats(steps.map((m) => m.committed)),
    ),
  );
  report("walk step", steps);
  report("auto-walk step", walks);
  report("enemy tick", ticks);
  report("whole new window (reference)", full);
  report("1-pixel change (baseline)", idle);
} catch (error) {
  if (SHOTS)
    writeFileSync(
      `${SHOTS}/failure.png`,
      await driver.takeScreenshot(),
      "base64",
    );
  console.error(
    "page text:",
    (
      await driver.executeScript(
        'return location.hash + " " + document.body.innerText',
      )
    ).slice(0, 400),
  );
  throw error;
} finally {
  await client.close();
  await server.stop();
  server.remove();
  home.remove();
  display.stop();
}
