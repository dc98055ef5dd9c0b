// Shared harness of the end-to-end tests: a virtual display, the real client
// binary driven by WebKitWebDriver, and a fresh development game server. Every
// wait has a deadline; nothing sleeps blindly.
import { execFileSync, spawn } from "node:child_process";
import {
  mkdtempSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  writeFileSync,
  existsSync,
} from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder } from "selenium-webdriver";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const buildDir = process.env.KELVARO_BUILD_DIR ?? path.join(root, "build");

export const clientBinary =
  process.env.KELVARO_BIN ?? path.join(buildDir, "host/kelvaro");
export const serverBinary =
  process.env.KELVARO_SERVER_BIN ??
  path.join(buildDir, "server/kelvaro-server");
export const artifactsDir = path.join(here, "artifacts");

/** Resolves when `check` returns a truthy value; rejects after `timeoutMs`. */
export async function waitFor(
  check,
  { timeoutMs = 15000, intervalMs = 100, what = "condition" } = {},
) {
  const deadline = Date.now() + timeoutMs;
  let lastError;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() > deadline) {
      throw new Error(
        `timed out waiting for ${what}${lastError ? `: ${lastError.message}` : ""}`,
      );
    }
    await new Promise((resolve) => setTimeout(resolve, intervalMs));
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

/**
 * The TCP port process `pid` listens on, or 0 while it listens on none: its
 * socket descriptors matched against the kernel's table of listening sockets.
 */
export function listeningPort(pid) {
  const sockets = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    try {
      const match = /^socket:\[(\d+)\]$/.exec(readlinkSync(`/proc/${pid}/fd/${fd}`));
      if (match) sockets.add(match[1]);
    } catch {
      // the descriptor closed while we looked
    }
  }
  const table = readFileSync(`/proc/${pid}/net/tcp`, "utf8").split("\n").slice(1);
  for (const line of table) {
    const [, local, , state, , , , , , inode] = line.trim().split(/\s+/);
    if (state === "0A" && sockets.has(inode)) return parseInt(local.split(":")[1], 16);
  }
  return 0;
}

/** A process whose output is collected for the failure report. */
export function startProcess(command, args, options = {}) {
  const child = spawn(command, args, {
    stdio: ["ignore", "pipe", "pipe"],
    ...options,
  });
  const output = { stdout: "", stderr: "" };
  child.stdout.on("data", (chunk) => (output.stdout += chunk));
  child.stderr.on("data", (chunk) => (output.stderr += chunk));
  const exited = new Promise((resolve) =>
    child.once("exit", (code, signal) => resolve({ code, signal })),
  );
  return { child, output, exited };
}

export async function stopProcess(proc, timeoutMs = 5000) {
  if (!proc || proc.child.exitCode !== null || proc.child.signalCode !== null)
    return;
  proc.child.kill("SIGTERM");
  const timer = setTimeout(() => proc.child.kill("SIGKILL"), timeoutMs);
  await proc.exited;
  clearTimeout(timer);
}

/**
 * The display server journeys run under: "x11" (Xvfb, the default) or
 * "wayland" (headless Weston), from KELVARO_E2E_DISPLAY_SERVER; and the
 * desktop's scale, from KELVARO_E2E_SCALE (GDK_SCALE under X11, the output's
 * scale under Wayland).
 */
export const displayServer = process.env.KELVARO_E2E_DISPLAY_SERVER === "wayland" ? "wayland" : "x11";
const displayScale = Number(process.env.KELVARO_E2E_SCALE ?? "1") || 1;

/**
 * The display for the windows of one test file: `name`, `kind` ("x11" or
 * "wayland"), `scale`, and `env`, what a client process needs to reach it.
 * The screen is 1600 x 1000 logical pixels at every scale.
 */
export async function startDisplay({ kind = displayServer, scale = displayScale } = {}) {
  if (kind === "wayland") return startWayland(scale);
  if (process.env.KELVARO_E2E_DISPLAY) {
    const name = process.env.KELVARO_E2E_DISPLAY;
    return { name, kind, scale, env: x11Env(name, scale), stop() {} };
  }
  const child = spawn(
    "Xvfb",
    [
      "-displayfd",
      "3",
      "-screen",
      "0",
      `${1600 * scale}x${1000 * scale}x24`,
      "-nolisten",
      "tcp",
      "-noreset",
    ],
    { stdio: ["ignore", "ignore", "pipe", "pipe"] },
  );
  let number = "";
  child.stdio[3].on("data", (chunk) => (number += chunk));
  await waitFor(() => number.includes("\n"), { what: "Xvfb to start" });
  const name = `:${number.trim()}`;
  return {
    name,
    kind,
    scale,
    env: x11Env(name, scale),
    stop: () => child.kill("SIGTERM"),
  };
}

function x11Env(name, scale) {
  return { DISPLAY: name, ...(scale !== 1 ? { GDK_SCALE: String(scale) } : {}) };
}

/** A headless Weston in a runtime folder of its own; GTK reaches it natively. */
async function startWayland(scale) {
  const runtime = mkdtempSync(path.join(os.tmpdir(), "kelvaro-e2e-wayland-"));
  const socket = "wayland-kelvaro";
  const proc = startProcess(
    "weston",
    [
      "--backend=headless-backend.so",
      `--socket=${socket}`,
      `--width=${1600 * scale}`,
      `--height=${1000 * scale}`,
      `--scale=${scale}`,
      "--idle-time=0",
      "--no-config",
    ],
    { env: { ...process.env, XDG_RUNTIME_DIR: runtime } },
  );
  await Promise.race([
    waitFor(() => existsSync(path.join(runtime, socket)), { what: "Weston to start" }),
    proc.exited.then(({ code }) => {
      throw new Error(`weston exited with ${code}: ${proc.output.stderr}`);
    }),
  ]);
  return {
    name: socket,
    kind: "wayland",
    scale,
    env: { WAYLAND_DISPLAY: socket, XDG_RUNTIME_DIR: runtime, GDK_BACKEND: "wayland" },
    output: proc.output,
    async stop() {
      await stopProcess(proc);
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}

/**
 * The environment of a client process on `display` and `home`, with no
 * session bus unless `extra` gives one, and nothing of the other display
 * server (a Wayland client must not fall back to X11, nor the other way).
 */
export function displayEnvironment(display, home, extra = {}) {
  const env = { ...process.env, ...home.env, ...display.env, ...extra };
  if (!extra.DBUS_SESSION_BUS_ADDRESS) delete env.DBUS_SESSION_BUS_ADDRESS;
  if (display.kind === "wayland") delete env.DISPLAY;
  else delete env.WAYLAND_DISPLAY;
  if (display.scale === 1 && !extra.GDK_SCALE) delete env.GDK_SCALE;
  return env;
}

/** A fresh per-user home for one client: its own local storage and token file. */
export function freshHome(label = "client") {
  const home = mkdtempSync(path.join(os.tmpdir(), `kelvaro-e2e-${label}-`));
  for (const sub of [".local/share", ".config", ".cache", ".local/state"]) {
    mkdirSync(path.join(home, sub), { recursive: true });
  }
  return {
    path: home,
    env: {
      HOME: home,
      XDG_DATA_HOME: path.join(home, ".local/share"),
      XDG_CONFIG_HOME: path.join(home, ".config"),
      XDG_CACHE_HOME: path.join(home, ".cache"),
      XDG_STATE_HOME: path.join(home, ".local/state"),
    },
    // The webview's helper processes may still be writing for a moment after the
    // client has gone: retry for up to about ten seconds.
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }),
  };
}

/**
 * Starts `kelvaro --automation` through WebKitWebDriver and opens a session on
 * its window. Returns the selenium driver and a close() that ends both.
 */
export async function launchClient({
  display,
  home,
  args = [],
  env = {},
  binary = clientBinary,
}) {
  if (!existsSync(clientBinary))
    throw new Error(`no client binary at ${clientBinary}`);
  // The driver picks its own port: one chosen here and released before the
  // driver binds it could be taken by any other process in between.
  const driverProcess = startProcess(
    "WebKitWebDriver",
    ["--port=0", "--host=127.0.0.1"],
    {
      env: displayEnvironment(display, home, env),
    },
  );
  const port = await waitFor(
    () => {
      if (driverProcess.child.exitCode !== null)
        throw new Error(`WebKitWebDriver ended: ${driverProcess.output.stderr}`);
      return listeningPort(driverProcess.child.pid);
    },
    { what: "WebKitWebDriver to listen" },
  );

  const capabilities = {
    browserName: "Kelvaro",
    "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
  };
  const session = new Builder()
    .usingServer(`http://127.0.0.1:${port}`)
    .withCapabilities(capabilities)
    .build();
  // The driver waits for the window without a deadline of its own.
  let timer;
  const driver = await Promise.race([
    session,
    new Promise((resolve, reject) => {
      timer = setTimeout(
        () => reject(new Error("no session on the client window")),
        30000,
      );
    }),
  ]).catch(async (error) => {
    await stopProcess(driverProcess);
    throw new Error(
      `${error.message}\n--- WebKitWebDriver stdout:\n${driverProcess.output.stdout}` +
        `\n--- stderr:\n${driverProcess.output.stderr}`,
    );
  });
  clearTimeout(timer);
  await driver.manage().setTimeouts({ script: 15000, pageLoad: 30000 });
  let closed;
  const close = async () => {
    let timer;
    try {
      // A session whose window has gone may never answer; don't wait for it.
      await Promise.race([
        driver.quit(),
        new Promise((resolve) => (timer = setTimeout(resolve, 10000))),
      ]);
    } catch {
      // the window may already be gone
    } finally {
      // A pending timer would keep the test file's process alive for its ten seconds.
      clearTimeout(timer);
    }
    await stopProcess(driverProcess);
  };
  return {
    driver,
    display,
    home,
    output: driverProcess.output,
    /** Ends the session and the driver; closing again does nothing more. */
    close() {
      closed ??= close();
      return closed;
    },
  };
}

/** The password of every account the harness makes. */
export const PASSWORD = "correct horse 1";

/** A POST to the server's API as `token`'s player; its answer, or an error when it refuses. */
export async function apiPost(server, path, body, token) {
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
}

/**
 * Runs SQL on a running server's database (through the sqlite3 shell, waiting
 * for the server's writer), to lay out a scene the API cannot make.
 */
export function serverSql(server, sql) {
  execFileSync("sqlite3", ["-cmd", ".timeout 5000", path.join(server.dir, "server.db"), sql]);
}

/** A GET from the server's API as `token`'s player; its answer, or an error when it refuses. */
export async function apiGet(server, path, token) {
  const answer = await fetch(`${server.origin}${path}`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  const data = await answer.json();
  if (!answer.ok)
    throw new Error(`${path}: ${answer.status} ${JSON.stringify(data)}`);
  return data;
}

/** A new account with an archetype, made through the server's API. */
export async function registerPlayer(server, name) {
  const { token, user } = await apiPost(server, "/api/auth/register", {
    username: name,
    email: `${name.toLowerCase()}@example.com`,
    password: PASSWORD,
    displayName: name,
  });
  await apiPost(
    server,
    "/api/archetypes/select",
    { archetypeId: "vanguard" },
    token,
  );
  return {
    token,
    user: {
      id: user.id,
      username: user.username,
      email: user.email,
      vipLevel: 0,
      archetypeId: "vanguard",
      archetypeName: "Vanguard",
    },
  };
}

/**
 * Leaves `player` signed in the way a returning player is: the token in the
 * host's secret storage and the account in the persisted auth entry. The
 * client is started with this home afterwards and finds the session there.
 */
export async function storeSession(driver, player) {
  const result = await inPage(
    driver,
    `async (token, user) => {
      await window.__kelvaro.invoke('save_session_token', { token });
      localStorage.setItem('auth-storage',
        JSON.stringify({ state: { user, isAuthenticated: true }, version: 0 }));
    }`,
    player.token,
    player.user,
  );
  if (!result.ok)
    throw new Error(`storing the session failed: ${result.error}`);
}

/**
 * Starts kelvaro-server on a free loopback port with a temporary database.
 * With `port` it listens there instead, and with `dir` it opens the database
 * and releases of an earlier server again (its folder, as returned here).
 */
export async function startServer({
  extraArgs = [],
  port: wanted = 0,
  dir: reused,
} = {}) {
  if (!existsSync(serverBinary))
    throw new Error(`no server binary at ${serverBinary}`);
  const dir =
    reused ?? mkdtempSync(path.join(os.tmpdir(), "kelvaro-e2e-server-"));
  mkdirSync(path.join(dir, "releases"), { recursive: true });
  const proc = startProcess(serverBinary, [
    "--port",
    String(wanted),
    "--bind",
    "127.0.0.1",
    "--db",
    path.join(dir, "server.db"),
    "--releases",
    path.join(dir, "releases"),
    ...extraArgs,
  ]);
  const port = await Promise.race([
    waitFor(
      () => {
        const match = proc.output.stdout.match(
          /listening on 127\.0\.0\.1:(\d+)/,
        );
        return match ? Number(match[1]) : undefined;
      },
      { what: "kelvaro-server to listen" },
    ),
    // A server that cannot start (a port still taken) says so at once.
    proc.exited.then(({ code }) => {
      throw new Error(
        `kelvaro-server exited with ${code}: ${proc.output.stderr}`,
      );
    }),
  ]);
  return {
    dir,
    port,
    origin: `http://127.0.0.1:${port}`,
    output: proc.output,
    process: proc,
    async stop() {
      await stopProcess(proc);
    },
    remove: () => rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 }),
  };
}

/**
 * Keeps what a failed test leaves to look at: the whole display and the
 * output of every client (the driver's, which carries the client's own) and
 * every server it used, numbered in the order they started.
 */
export async function keepArtifacts(
  testName,
  { display, clients = [], servers = [] } = {},
) {
  const dir = path.join(artifactsDir, testName.replace(/[^a-z0-9]+/gi, "_"));
  mkdirSync(dir, { recursive: true });
  if (display?.kind === "x11") {
    // Taken outside the driver: a WebDriver screenshot can hang while a
    // modal layer is open.
    const shot = startProcess("import", [
      "-display",
      display.name,
      "-window",
      "root",
      path.join(dir, "screenshot.png"),
    ]);
    const timer = setTimeout(() => shot.child.kill("SIGKILL"), 10000);
    await shot.exited;
    clearTimeout(timer);
  }
  const keep = (name, output) => {
    writeFileSync(path.join(dir, `${name}.stdout.txt`), output.stdout);
    writeFileSync(path.join(dir, `${name}.stderr.txt`), output.stderr);
  };
  clients.forEach((client, i) => keep(`client-${i + 1}`, client.output));
  servers.forEach((server, i) => keep(`server-${i + 1}`, server.output));
  return dir;
}

/** Runs an async page function through the bridge and returns its value. */
export async function inPage(driver, body, ...args) {
  const result = await driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const args = Array.prototype.slice.call(arguments, 0, -1);
     Promise.resolve().then(() => (${body})(...args))
       .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    ...args,
  );
  return result;
}

/**
 * A WebDriver screenshot of the window, as base64 PNG. The driver waits for the
 * page's next frame before it takes the picture, and a page with nothing moving
 * draws none: one faint pixel in the top-left corner changes every frame while
 * the picture is taken, and goes after it.
 */
export async function screenshot(driver) {
  await driver.executeScript(`
    const dot = document.createElement('div');
    dot.id = 'kelvaro-e2e-frame-kick';
    dot.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;z-index:2147483647';
    document.body.append(dot);
    let on = false;
    const step = () => {
      on = !on;
      dot.style.background = on ? 'rgba(0,0,0,0.01)' : 'transparent';
      window.__kelvaroFrameKick = requestAnimationFrame(step);
    };
    step();`);
  try {
    return await driver.takeScreenshot();
  } finally {
    await driver.executeScript(
      "cancelAnimationFrame(window.__kelvaroFrameKick); document.getElementById('kelvaro-e2e-frame-kick')?.remove();",
    );
  }
}
