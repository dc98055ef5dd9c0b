// World map frame cost in the real client window.
//
// Starts kelvaro-server (300 enemies) and the kelvaro client under Xvfb,
// signs a new player in, opens "/map" at zoom 0.5 (a window of up to 40 × 40
// tiles) and measures, in the page, what each change costs the frame that
// shows it (see INSTALL below):
//   - walk step: a "d"/"a" key press, the player moves one tile;
//   - enemy tick: the 3 s timer's callback, with 300 enemies;
//   - whole-window move: "Centre" pressed after a wheel pan of 40 columns
//     away, so every tile of the window is new;
//   - the floor: an empty frame, and a plain box of the map's size repainted.
// The same three changes are then timed on the reference, the map drawn as one
// element per tile as before the canvas (dom_reference.js), put into the same
// page with the same window. Prints medians and 90th percentiles in
// milliseconds; with --shots DIR it also saves screenshots of "/game" and
// "/map" at 1400 × 900.
//
//   node bench/world_map/run.mjs [--steps N] [--ticks N] [--shots DIR]

import { readFileSync, writeFileSync } from "node:fs";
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

// In the page: `measure(change)` runs the change at the start of an animation
// frame and ends when a task posted right after it runs, which is after that
// frame's rendering update (style, layout and painting of what changed). The
// change runs as the handler of a discrete input event, so whatever it starts
// (a key press, a click, the enemies' timer) is rendered and drawn before the
// frame goes on, as a key press always is. `work` is the change's script time
// alone. Timing from an arbitrary moment to the second frame callback after
// it would add the wait for the next frame (up to a whole frame) to every
// figure; the empty frame is measured too, as the floor.
const INSTALL = `
  const channel = new MessageChannel();
  const after = [];
  channel.port1.onmessage = () => after.shift()?.();
  const host = document.createElement('span');
  const asInput = (change) => {
    host.onclick = () => change();
    host.dispatchEvent(new MouseEvent('click'));
  };
  const measure = (change) => new Promise((resolve) => requestAnimationFrame(() => {
    const t0 = performance.now();
    let work = 0;
    asInput(change);
    queueMicrotask(() => { work = performance.now() - t0; });
    after.push(() => resolve({ work, shown: performance.now() - t0 }));
    channel.port2.postMessage(0);
  }));
  window.__bench = { ticks: [], measure };
  const original = window.setInterval;
  const timed = (list, fn) => () => { measure(fn).then((m) => list.push(m)); };
  window.setInterval = (fn, ms, ...rest) =>
    original(ms === 3000 ? timed(window.__bench.ticks, fn) : fn, ms, ...rest);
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
    "const a = document.querySelector('[data-testid=map-area]'); return { zoom: a.dataset.zoom, window: a.dataset.window, enemies: document.body.innerText.match(/(\\d+) enemies/)?.[1] }",
  );
  console.log(
    `window: zoom ${info.zoom}, ${info.window} tiles, ${info.enemies} live enemies`,
  );
  if (SHOTS)
    writeFileSync(
      `${SHOTS}/map-zoom50-1400x900.png`,
      await driver.takeScreenshot(),
      "base64",
    );

  // Frames in the first seconds after the map opens or zooms are two to three
  // times slower while the engine settles (nothing of the page animates then);
  // the figures are of the settled page, as a player walks most of the time.
  await sleep(10000);

  // A whole series of measurements runs inside one page script: give it time.
  await driver.manage().setTimeouts({ script: 180000 });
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

  // A whole new window: pan 40 columns away with the wheel (not timed), then
  // time the press of "Centre", which brings the hero's window back.
  const pans = [];
  for (let i = 0; i < 10; i++) {
    await run(
      `async (dx) => document.querySelector('[data-testid=map-area]')
         .dispatchEvent(new WheelEvent('wheel', { deltaX: dx, bubbles: true, cancelable: true }))`,
      i % 2 === 0 ? 2000 : -2000,
    );
    await sleep(300);
    pans.push(
      await run(
        `async () => {
          const area = document.querySelector('[data-testid=map-area]');
          const before = area.dataset.origin;
          const m = await window.__bench.measure(() =>
            document.querySelector('button:has(svg.lucide-crosshair)').click());
          return { ...m, moved: area.dataset.origin !== before };
        }`,
      ),
    );
    await sleep(150);
  }
  if (pans.some((p) => !p.moved))
    throw new Error("a press of Centre did not bring a new window");

  // The floor: an empty frame, and the plainest repaint of the map's whole
  // area (a box of its size changing colour), measured the same way.
  const floor = await run(`async () => {
    const area = document.querySelector('[data-testid=map-area]');
    const box = area.getBoundingClientRect();
    const plain = document.createElement('div');
    plain.style.cssText = 'position:fixed;z-index:40;background:#123;left:' + box.left + 'px;top:' + box.top +
      'px;width:' + box.width + 'px;height:' + box.height + 'px';
    document.body.append(plain);
    const pause = () => new Promise((r) => setTimeout(r, 120));
    await pause();
    const out = { empty: [], plain: [] };
    for (let i = 0; i < 20; i++) {
      out.empty.push(await window.__bench.measure(() => {}));
      await pause();
      out.plain.push(await window.__bench.measure(() => { plain.style.background = i % 2 ? '#123' : '#234'; }));
      await pause();
    }
    plain.remove();
    return out;
  }`);

  // Enemies keep away from the spawn point, so the hero's window shows none:
  // pan the view (the hero stays) to the window that holds the most of them,
  // so that the tick moves tokens on the canvas.
  const mobs = await (
    await fetch(`${server.origin}/api/mobs`, {
      headers: { Authorization: `Bearer ${player.token}` },
    })
  ).json();
  const [cols, rows] = info.window.split(",").map(Number);
  let best = { count: -1, x: 0, y: 0 };
  for (let y = 0; y + rows <= 500; y += 2)
    for (let x = 0; x + cols <= 500; x += 2) {
      let count = 0;
      for (const m of mobs)
        if (
          m.position_x >= x &&
          m.position_x < x + cols &&
          m.position_y >= y &&
          m.position_y < y + rows
        )
          count++;
      if (count > best.count) best = { count, x, y };
    }
  await run(
    `async (x, y) => {
      const area = document.querySelector('[data-testid=map-area]');
      const [ox, oy] = area.dataset.origin.split(',').map(Number);
      area.dispatchEvent(new WheelEvent('wheel', { deltaX: (x - ox) * 50, deltaY: (y - oy) * 50, bubbles: true, cancelable: true }));
    }`,
    best.x,
    best.y,
  );
  await sleep(3000);
  console.log(
    `enemy ticks: window at ${await driver.executeScript("return document.querySelector('[data-testid=map-area]').dataset.origin")}, ${best.count} enemies in it`,
  );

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
  if (SHOTS)
    writeFileSync(
      `${SHOTS}/map-after-changes-1400x900.png`,
      await driver.takeScreenshot(),
      "base64",
    );

  // The reference: the same window drawn as one element per tile, put over
  // the map, with the same three changes.
  await driver.executeScript(
    readFileSync(new URL("./dom_reference.js", import.meta.url), "utf8"),
  );
  const reference = await run(
    `async (steps, ticks) => {
      const area = document.querySelector('[data-testid=map-area]');
      const [cols, rows] = area.dataset.window.split(',').map(Number);
      const [ox, oy] = area.dataset.origin.split(',').map(Number);
      const zoom = Number(area.dataset.zoom);
      const [px, py] = document.querySelector('[data-testid=position]').textContent.split(',').map(Number);
      const host = document.createElement('div');
      const box = area.getBoundingClientRect();
      host.style.cssText = 'position:fixed;z-index:40;left:' + box.left + 'px;top:' + box.top + 'px';
      document.body.append(host);
      window.__domReference.mount(host, cols, rows, zoom);
      let seed = 7;
      const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
      const mobs = [];
      for (let i = 0; i < 300; i++)
        mobs.push({ id: 'm' + i, level: 1 + (i % 30), x: Math.floor(random() * 500), y: Math.floor(random() * 500) });
      // Put a fair share of them in the window, as near a city.
      for (let i = 0; i < 30; i++) { mobs[i].x = ox + (i * 7) % cols; mobs[i].y = oy + (i * 11) % rows; }
      const explored = new Set();
      const explore = (cx, cy, k) => { for (let j = -k; j <= k; j++) for (let i = -k; i <= k; i++) explored.add((cx + i) + ',' + (cy + j)); };
      const scene = { ox, oy, px, py, explored, mobs };
      explore(px, py, 3);
      window.__domReference.draw(scene);
      await new Promise((r) => setTimeout(r, 300));
      const pause = () => new Promise((r) => setTimeout(r, 120));
      const out = { walks: [], ticks: [], pans: [] };
      for (let i = 0; i < steps; i++) {
        out.walks.push(await window.__bench.measure(() => {
          scene.px += i % 2 === 0 ? 1 : -1;
          explore(scene.px, scene.py, 2);
          window.__domReference.draw(scene);
        }));
        await pause();
      }
      for (let i = 0; i < ticks; i++) {
        out.ticks.push(await window.__bench.measure(() => {
          for (const m of mobs) {
            if (random() > 0.3) continue;
            const d = [[1, 0], [-1, 0], [0, 1], [0, -1]][Math.floor(random() * 4)];
            m.x = Math.min(499, Math.max(0, m.x + d[0]));
            m.y = Math.min(499, Math.max(0, m.y + d[1]));
          }
          window.__domReference.draw(scene);
        }));
        await pause();
      }
      for (let i = 0; i < 10; i++) {
        out.pans.push(await window.__bench.measure(() => {
          scene.ox = Math.max(0, Math.min(500 - cols, scene.ox + (i % 2 === 0 ? cols : -cols)));
          window.__domReference.draw(scene);
        }));
        await pause();
      }
      host.remove();
      return out;
    }`,
    STEPS,
    TICKS,
  );

  const report = (name, list) => {
    console.log(fmt(`${name}: script`, stats(list.map((m) => m.work))));
    console.log(fmt(`${name}: shown`, stats(list.map((m) => m.shown))));
  };
  report("walk step", steps);
  report("enemy tick", ticks);
  report("whole-window pan", pans);
  report("empty frame", floor.empty);
  report("plain repaint of the map's area", floor.plain);
  report("reference walk step", reference.walks);
  report("reference enemy tick", reference.ticks);
  report("reference whole-window pan", reference.pans);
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
