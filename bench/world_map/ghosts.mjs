// Looks for ghosts on the world map: anything a walk, the enemies' ticks or a
// pan leaves on the canvases that a fresh drawing of the same window would not
// show. At every zoom level it centres the window, walks, lets enemies beside
// the hero move and takes a picture of what the map's canvases hold (in
// the page, not through the engine's screenshot); then it draws the same
// window from nothing (zooming out and back in drops every kept terrain chunk
// and the overlay's drawing), pans back to the same window and takes a second
// picture. The
// two must be the same, but for the few levels an antialiased edge may differ
// by when it is drawn again inside a clip. The pictures are kept.
//
//   node bench/world_map/ghosts.mjs [--shots DIR]
// Needs a built client and server (KELVARO_BUILD_DIR, as the journeys), Xvfb,
// WebKitWebDriver and ImageMagick.

import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import {
  freshHome,
  inPage,
  launchClient,
  registerPlayer,
  serverSql,
  startDisplay,
  startServer,
  waitFor,
} from "../../tests/e2e/harness.js";

const arg = (name, fallback) => {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : fallback;
};
const shots = arg("--shots", mkdtempSync(path.join(tmpdir(), "map-ghosts-")));
mkdirSync(shots, { recursive: true });
const ZOOMS = [0.5, 0.65, 0.8, 1, 1.25, 1.5, 2, 2.5];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const display = await startDisplay();
const server = await startServer();
const player = await registerPlayer(server, "Ghosthunter");
// Twenty wandering enemies round the spawn point, so that ticks move tokens in view.
serverSql(
  server,
  `UPDATE mobs SET behavior = 'passive', state = 'idle',
     position_x = 243 + (id % 5) * 3, position_y = 243 + ((id / 5) % 4) * 3 WHERE id <= 20;`,
);
const client = await launchClient({
  display,
  home: freshHome("ghosts"),
  args: ["--server-origin", server.origin],
});
const { driver } = client;
const page = async (body, ...args) => {
  const r = await inPage(driver, body, ...args);
  if (!r.ok) throw new Error(r.error);
  return r.value;
};
const click = (label) =>
  page(`async () => document.querySelector('[aria-label="${label}"]').click()`);
const centre = () =>
  page(
    `async () => document.querySelector('button:has(svg.lucide-crosshair)').click()`,
  );
const zoomNow = async () =>
  Number(
    await driver.executeScript(
      "return document.querySelector('[data-testid=map-area]').dataset.zoom",
    ),
  );
const zoomTo = async (target) => {
  for (let i = 0; i < 10 && (await zoomNow()) !== target; i++) {
    await click((await zoomNow()) < target ? "Zoom in" : "Zoom out");
    await sleep(150);
  }
};
/**
 * What the map's canvases hold, as a PNG file: the terrain chunks and the
 * overlay composed in the page at their places in the frame, in device pixels.
 */
const picture = async (name) => {
  const data = await page(`async () => {
    const area = document.querySelector('[data-testid=map-area]');
    const frame = area.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const out = document.createElement('canvas');
    out.width = Math.round(frame.width * dpr);
    out.height = Math.round(frame.height * dpr);
    const ctx = out.getContext('2d');
    ctx.fillStyle = '#020617';
    ctx.fillRect(0, 0, out.width, out.height);
    for (const canvas of area.querySelectorAll('canvas')) {
      const r = canvas.getBoundingClientRect();
      ctx.drawImage(canvas, Math.round((r.left - frame.left) * dpr), Math.round((r.top - frame.top) * dpr));
    }
    return out.toDataURL('image/png');
  }`);
  const file = path.join(shots, `${name}.png`);
  writeFileSync(file, data.replace(/^data:image\/png;base64,/, ""), "base64");
  return file;
};
/** Pixels that differ between two pictures, by more than `fuzz` of the range. */
const differing = (a, b, fuzz) => {
  try {
    execFileSync("compare", ["-metric", "AE", "-fuzz", fuzz, a, b, "null:"], {
      stdio: "pipe",
    });
    return 0;
  } catch (error) {
    return Number(String(error.stderr).trim()) || -1;
  }
};

let failures = 0;
try {
  await driver.manage().window().setRect({ width: 1400, height: 900 });
  await driver.executeScript(
    `localStorage.setItem('auth-storage', JSON.stringify({ state: { user: arguments[0], token: arguments[1], isAuthenticated: true }, version: 0 }));
     location.hash = '#/game'; location.reload();`,
    player.user,
    player.token,
  );
  await waitFor(
    async () =>
      (await driver.executeScript("return document.body.innerText")).includes(
        "Welcome back",
      ),
    { what: "the dashboard", timeoutMs: 30000 },
  );
  // The enemies' 3 s tick can be held while the two pictures are taken.
  await driver.executeScript(`
    window.__holdTicks = false;
    const original = window.setInterval;
    window.setInterval = (fn, ms, ...rest) =>
      original(ms === 3000 ? () => { if (!window.__holdTicks) fn(); } : fn, ms, ...rest);
    location.hash = '#/map';`);
  await waitFor(
    async () =>
      await driver.executeScript(
        "return !!document.querySelector('[data-testid=map-area]')",
      ),
    { what: "the world map", timeoutMs: 30000 },
  );
  await sleep(1500);
  for (const zoom of ZOOMS) {
    await zoomTo(zoom);
    await centre();
    await sleep(300);
    // Walk a loop back to where the hero stood, while the enemies tick.
    await page(`async () => {
      const keys = ['d', 'd', 's', 's', 'a', 'a', 'w', 'w', 'd', 'a'];
      for (const key of keys) {
        window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
        await new Promise((r) => setTimeout(r, 350));
      }
    }`);
    await sleep(3200); // at least one enemy tick after the walk
    await driver.executeScript("window.__holdTicks = true;");
    const origin = () =>
      driver.executeScript("return document.querySelector('[data-testid=map-area]').dataset.origin");
    const walkedAt = await origin();
    const walked = await picture(`zoom${zoom}-after-walk`);
    await click(zoom === ZOOMS[0] ? "Zoom in" : "Zoom out");
    await sleep(150);
    await zoomTo(zoom);
    // Back to the very window of the first picture: the wheel pans by whole
    // tiles (50 pixels a tile) and never moves the window on its own.
    const [wx, wy] = walkedAt.split(",").map(Number);
    const [nx, ny] = (await origin()).split(",").map(Number);
    await page(
      `async (dx, dy) => document.querySelector('[data-testid=map-area]')
         .dispatchEvent(new WheelEvent('wheel', { deltaX: dx, deltaY: dy, bubbles: true, cancelable: true }))`,
      (wx - nx) * 50,
      (wy - ny) * 50,
    );
    await sleep(300);
    const fresh = await picture(`zoom${zoom}-fresh`);
    if ((await origin()) !== walkedAt) {
      console.log(`zoom ${zoom}: the window could not be brought back; not compared`);
      failures++;
      await driver.executeScript("window.__holdTicks = false;");
      continue;
    }
    // A ghost is a leftover of a token or tile, far from the few levels (up to
    // about a tenth, at single corner pixels of the tokens' rounded frames) by
    // which an antialiased edge may differ when it is drawn again in a clip.
    const exact = differing(walked, fresh, "0%");
    const ghosts = differing(walked, fresh, "15%");
    console.log(
      `zoom ${zoom}: ${ghosts === 0 ? "no ghosts" : `${ghosts} pixels differ`}` +
        ` (${exact} differ by any amount; ${walked})`,
    );
    if (ghosts !== 0) failures++;
    await driver.executeScript("window.__holdTicks = false;");
  }
} finally {
  await client.close();
  await server.stop?.();
  await display.stop?.();
}
process.exit(failures === 0 ? 0 : 1);
