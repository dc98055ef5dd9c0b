// The window as the desktop sees it: it comes back at the size (and, on X11,
// the place) it was closed at, a damaged record of that is ignored, it carries
// the desktop entry's name, and starting the client again for the same data
// folder brings the running window to the front instead of a second client.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { startPrivateBus } from './desktop_bus.js';
import { clientBinary, displayEnvironment, startProcess, stopProcess, waitFor } from './harness.js';
import { useJourney } from './journey.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

const stateFile = (home) => path.join(home.env.XDG_CONFIG_HOME, 'kelvaro', 'window-state.json');

const landed = (driver) =>
  driver.wait(until.elementLocated(By.xpath("//h1[normalize-space()='Kelvaro']")), 20000);

const hasFocus = (driver) => driver.executeScript('return document.hasFocus();');

/** The web processes started for `home`: the engine's helpers inherit its environment. */
function webProcessesOf(home) {
  let count = 0;
  for (const pid of readdirSync('/proc').filter((p) => /^\d+$/.test(p))) {
    try {
      // The kernel keeps the first 15 characters of a process's name.
      if (readFileSync(`/proc/${pid}/comm`, 'utf8').trim() !== 'WebKitWebProces') continue;
      const env = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
      if (env.includes(`HOME=${home.path}`)) count += 1;
    } catch {
      // the process ended while we looked
    }
  }
  return count;
}

describe('the window on the desktop', () => {
  const journey = useJourney();
  const x11 = () => journey.display.kind === 'x11';

  test('comes back at the size it was closed at; a damaged record gives the first size', async () => {
    const first = await journey.launch({ origin: null });
    await landed(first.driver);
    const opened = await first.driver.manage().window().getRect();
    assert.deepEqual([opened.width, opened.height], [1400, 900]);
    const wanted = { width: 1320, height: 780, ...(x11() ? { x: 60, y: 40 } : {}) };
    await first.driver.manage().window().setRect(wanted);
    await waitFor(
      async () => (await first.driver.executeScript('return window.innerWidth;')) === 1320,
      { what: 'the window to take its new size' },
    );
    await first.close();
    const stored = JSON.parse(readFileSync(stateFile(first.home), 'utf8'));
    assert.deepEqual(
      { width: stored.width, height: stored.height, maximized: stored.maximized },
      { width: 1320, height: 780, maximized: false },
    );

    const again = await journey.launch({ home: first.home, origin: null });
    await landed(again.driver);
    const back = await again.driver.manage().window().getRect();
    assert.deepEqual([back.width, back.height], [1320, 780]);
    if (x11()) assert.deepEqual([back.x, back.y], [60, 40]);
    await again.close();

    writeFileSync(stateFile(first.home), '{"width": 1320, "height": ');
    const fresh = await journey.launch({ home: first.home, origin: null });
    await landed(fresh.driver);
    const reset = await fresh.driver.manage().window().getRect();
    assert.deepEqual([reset.width, reset.height], [1400, 900]);
  });

  test('is known to the desktop by its desktop entry’s name', async () => {
    // Wayland matches the application id to the entry's file name, X11 the class to StartupWMClass.
    const entry = readFileSync(path.join(root, 'assets/desktop/kelvaro.desktop'), 'utf8');
    const wmClass = /^StartupWMClass=(.+)$/m.exec(entry)[1];
    if (x11()) {
      const client = await journey.launch({ origin: null });
      await landed(client.driver);
      const probe = startProcess('xprop', ['-name', 'Kelvaro MMO', 'WM_CLASS'], {
        env: displayEnvironment(journey.display, client.home),
      });
      assert.equal((await probe.exited).code, 0, probe.output.stderr);
      // The instance part, which desktops match StartupWMClass against.
      assert.match(probe.output.stdout, new RegExp(`^WM_CLASS\\(STRING\\) = "${wmClass}", `));
    } else {
      // What the client tells the compositor, as the protocol log shows it.
      const client = await journey.launch({ origin: null, env: { WAYLAND_DEBUG: 'client' } });
      await landed(client.driver);
      assert.match(client.output.stderr, new RegExp(`xdg_toplevel@\\d+\\.set_app_id\\("${wmClass}"\\)`));
      assert.match(client.output.stderr, /xdg_toplevel@\d+\.set_title\("Kelvaro MMO"\)/);
    }
  });

  describe('started again', () => {
    let bus;
    before(async () => {
      bus = await startPrivateBus();
    });
    after(async () => bus?.stop());

    test('for the same data folder raises the running window and exits with 0', async () => {
      const env = { DBUS_SESSION_BUS_ADDRESS: bus.address };
      const first = await journey.launch({ label: 'single', origin: null, env });
      await landed(first.driver);
      await waitFor(() => webProcessesOf(first.home) === 1, { what: "the first client's web process" });

      // A client on another data folder is a client of its own: it opens its
      // window and, on X11, takes the focus from the first.
      const otherHome = journey.home('other');
      const other = startProcess(clientBinary, [], {
        env: displayEnvironment(journey.display, otherHome, env),
      });
      try {
        await waitFor(() => webProcessesOf(otherHome) === 1, {
          timeoutMs: 20000,
          what: 'the other client to start',
        });
        if (x11()) {
          await waitFor(async () => !(await hasFocus(first.driver)), {
            timeoutMs: 20000,
            what: 'the other window to take the focus',
          });
        }

        const second = startProcess(clientBinary, [], {
          env: displayEnvironment(journey.display, first.home, {
            ...env,
            DESKTOP_STARTUP_ID: 'kelvaro-e2e-second-start',
          }),
        });
        const timer = setTimeout(() => second.child.kill('SIGKILL'), 15000);
        const ended = await second.exited;
        clearTimeout(timer);
        assert.deepEqual(ended, { code: 0, signal: null }, second.output.stderr);
        assert.equal(second.output.stderr, '');
        if (x11()) {
          await waitFor(() => hasFocus(first.driver), { what: 'the first window to come to the front' });
        }
        // No web process of a second client is left, and the other client runs on.
        assert.equal(webProcessesOf(first.home), 1);
        assert.equal(other.child.exitCode, null);
        assert.equal(webProcessesOf(otherHome), 1);
        await landed(first.driver);
      } finally {
        await stopProcess(other);
      }
    });
  });
});
