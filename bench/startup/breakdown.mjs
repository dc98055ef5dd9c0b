// Where start-up time goes, in order, from the client's process start to the
// first contentful paint of its first screen (a new player's, no session
// stored). Each run starts the client through the end-to-end harness (under
// WebDriver, so a little slower than a plain start), then reads:
//   - when the client and its web process started (/proc, 10 ms steps);
//   - the page's own timeline (navigation, resource and paint timing), placed
//     on the same clock through performance.timeOrigin;
//   - when the first frame reached the screen (paint_probe).
// Prints the median of each phase over the runs. (Files served through the
// client's own scheme have no resource timing entries.)
//   node bench/startup/breakdown.mjs [RUNS] [CLIENT_BINARY]
import { execFile } from "node:child_process";
import { readFileSync, readdirSync, readlinkSync } from "node:fs";
import path from "node:path";
import {
  clientBinary,
  freshHome,
  launchClient,
  startDisplay,
} from "../../tests/e2e/harness.js";

const runs = Number(process.argv[2] ?? 5);
const binary = path.resolve(process.argv[3] ?? clientBinary);
const probe = path.join(path.dirname(binary), "../bench/startup/paint_probe");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// When the machine booted, on the wall clock: /proc/stat's btime is whole
// seconds only, so it is worked out from the uptime (10 ms steps) instead.
const bootMs =
  Date.now() -
  Number(readFileSync("/proc/uptime", "utf8").split(" ")[0]) * 1000;
const statFields = (pid) => {
  const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  return stat.slice(stat.lastIndexOf(")") + 2).split(" ");
};
/** When a process started, in ms since the epoch (10 ms steps). */
const startedAt = (pid) => bootMs + Number(statFields(pid)[19]) * 10;

function processes() {
  return readdirSync("/proc")
    .filter((e) => /^\d+$/.test(e))
    .map(Number);
}
function descendants(pid) {
  const kids = processes().filter((p) => {
    try {
      return Number(statFields(p)[1]) === pid;
    } catch {
      return false;
    }
  });
  return kids.flatMap((k) => [k, ...descendants(k)]);
}
/** The client started with this home, and its web process. */
function clientProcesses(home) {
  for (const pid of processes()) {
    try {
      if (readlinkSync(`/proc/${pid}/exe`) !== binary) continue;
      const env = readFileSync(`/proc/${pid}/environ`, "utf8").split("\0");
      if (!env.includes(`HOME=${home.path}`)) continue;
      const web = descendants(pid).find((p) =>
        readFileSync(`/proc/${p}/cmdline`, "utf8").includes("WebKitWebProcess"),
      );
      return { client: pid, web };
    } catch {
      // not ours to read, or gone
    }
  }
  throw new Error("client process not found");
}

const TIMELINE = `
  const nav = performance.getEntriesByType('navigation')[0];
  const scripts = performance.getEntriesByType('resource')
    .map((r) => ({ name: r.name.replace(/^.*\\//, ''), start: r.startTime, end: r.responseEnd, size: r.decodedBodySize }));
  const paint = Object.fromEntries(performance.getEntriesByType('paint').map((p) => [p.name, p.startTime]));
  return {
    origin: performance.timeOrigin,
    fetchStart: nav?.fetchStart ?? null,
    responseStart: nav?.responseStart ?? null,
    responseEnd: nav?.responseEnd ?? null,
    domInteractive: nav?.domInteractive ?? null,
    domContentLoaded: nav?.domContentLoadedEventEnd ?? null,
    scripts,
    paint,
  };
`;

const phases = {};
const add = (name, value) => (phases[name] ??= []).push(value);
const display = await startDisplay();
try {
  for (let i = 0; i < runs; i++) {
    const home = freshHome("startup");
    // The first painted frame on the screen, watched from before the start.
    const onScreen = new Promise((resolve) =>
      execFile(
        probe,
        ["300", "200", "30000"],
        { env: { ...process.env, DISPLAY: display.name } },
        (error, stdout) =>
          resolve(error ? null : Number(BigInt(stdout.trim()) / 1000000n)),
      ),
    );
    const client = await launchClient({
      display,
      home,
      binary,
      args: ["--server-origin", "http://127.0.0.1:9"],
    });
    try {
      await sleep(3000);
      const { client: pid, web } = clientProcesses(home);
      const t = await client.driver.executeScript(TIMELINE);
      const start = startedAt(pid);
      const at = (ms) => t.origin + ms - start; // page time → ms since process start
      const entry = t.scripts.find((s) => /^index-.*\.js$/.test(s.name));
      const fcp = t.paint["first-contentful-paint"] ?? t.paint["first-paint"];
      add("web process started", startedAt(web) - start);
      add("navigation started", t.origin - start);
      add("document requested", at(t.fetchStart));
      add("document's first byte", at(t.responseStart));
      add("document received", at(t.responseEnd));
      if (entry) add("entry script received", at(entry.end));
      add("scripts run (DOMContentLoaded)", at(t.domContentLoaded));
      if (t.scripts.length > 0)
        add(
          "last start-up file received",
          at(Math.max(...t.scripts.map((s) => s.end))),
        );
      if (t.paint["first-paint"] !== undefined)
        add("first paint (the page's background)", at(t.paint["first-paint"]));
      if (fcp !== undefined) add("first contentful paint", at(fcp));
      const shown = await onScreen;
      if (shown !== null) add("first frame on the screen", shown - start);
        } finally {
      await client.close();
      home.remove();
    }
  }
} finally {
  display.stop();
}

console.log(
  `start-up breakdown, ms after the client's process started (median of ${runs})`,
);
for (const [name, values] of Object.entries(phases)) {
  console.log(
    `${name.padEnd(36)} ${String(Math.round(median(values))).padStart(6)}`,
  );
}
