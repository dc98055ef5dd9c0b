// The road of one update on the real window: the server offers a newer signed
// release whose "installer" records how it was started. The notice shows it,
// "Update & Restart" starts it with /SILENT and the client exits with 0 about
// two seconds later. A tampered release is never started, and a skipped
// version is not offered again after a restart.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { clientBinary, inPage, registerPlayer, storeSession, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText } from './ui.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.KELVARO_BUILD_DIR ?? path.join(root, 'build');
const signTool = path.join(buildDir, 'tools/kelvaro-sign');
const NEW_VERSION = '9.0.0';

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8' });
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stderr}`);
  return result.stdout;
}

describe('self-update', { timeout: 300000 }, () => {
  const journey = useJourney();
  let work;
  let keys;

  before(async () => {
    work = mkdtempSync(path.join(os.tmpdir(), 'kelvaro-e2e-update-'));
    keys = { secret: path.join(work, 'secret.hex'), public: path.join(work, 'public.hex') };
    run(signTool, ['keygen', keys.secret, keys.public]);
    keys.hex = readFileSync(keys.public, 'utf8').trim();
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  /** A server offering NEW_VERSION, whose installer writes its arguments to `record`. */
  async function serverWithRelease(label, { tamper = false } = {}) {
    const server = await journey.startServer();
    const record = path.join(work, `${label}.arguments`);
    const installer = path.join(work, `${label}.installer`);
    // It ends before the signature appended to it, which the shell would
    // otherwise read as commands (a stray ">" among its bytes makes a file).
    writeFileSync(
      installer,
      `#!/bin/sh\n{ for a in "$@"; do echo "$a"; done; date +%s.%N; } > '${record}'\nexit 0\n`,
    );
    run(path.join(root, 'tools/publish_release.sh'), [
      path.join(server.dir, 'releases'),
      keys.secret,
      NEW_VERSION,
      installer,
      'Sharper swords',
      signTool,
    ]);
    if (tamper) {
      const file = path.join(server.dir, 'releases', `kelvaro-${NEW_VERSION}-linux-x86_64.run`);
      const bytes = readFileSync(file);
      bytes[12] ^= 0x20;
      writeFileSync(file, bytes);
    }
    return record;
  }

  /**
   * The client on `home`, through a wrapper that records its exit code and
   * time in the file it returns.
   */
  async function startClient(label, home, player) {
    const exitFile = path.join(work, `${label}.exit`);
    const wrapper = path.join(work, `${label}.wrapper`);
    writeFileSync(
      wrapper,
      [
        '#!/bin/sh',
        // Signals reach the client as they would without the wrapper.
        `'${clientBinary}' "$@" &`,
        'child=$!',
        "trap 'kill -TERM $child 2>/dev/null' TERM INT HUP",
        'while :; do',
        '  wait $child; code=$?',
        '  kill -0 $child 2>/dev/null || break',
        'done',
        `echo "$code $(date +%s.%N)" > '${exitFile}'`,
        'exit $code',
        '',
      ].join('\n'),
    );
    chmodSync(wrapper, 0o755);
    const options = { home, args: ['--update-public-key', keys.hex] };
    if (player) {
      // A returning player: the session is stored, then the client starts again.
      const first = await journey.launch({ ...options, binary: clientBinary });
      await storeSession(first.driver, player);
      await first.close();
    }
    const client = await journey.launch({ ...options, binary: wrapper });
    await client.driver.executeScript("location.hash = '#/game';");
    return { client, exitFile };
  }

  async function openReadyPanel(driver) {
    const button = await driver.wait(until.elementLocated(byText('button', 'Update Ready')), 30000);
    await button.click();
    await driver.wait(until.elementLocated(byText('h3', 'Update Ready!')), 10000);
  }

  test('installs a verified release and exits with 0 about two seconds later, its size kept', async () => {
    const record = await serverWithRelease('good');
    const player = await registerPlayer(journey.server, 'Updater');
    const home = journey.home('update');
    const { client, exitFile } = await startClient('good', home, player);
    const { driver } = client;
    // A size of the player's own, to be remembered across the update.
    await driver.manage().window().setRect({ width: 1320, height: 780 });
    await waitFor(async () => (await driver.executeScript('return window.innerWidth;')) === 1320, {
      what: 'the window to take its new size',
    });

    await openReadyPanel(driver);
    await driver.findElement(byText('p', `Version ${NEW_VERSION}`));
    await driver.findElement(byText('button', 'Update & Restart')).click();

    await waitFor(() => existsSync(exitFile), { timeoutMs: 20000, what: 'the client to exit' });
    const [code, exitedAt] = readFileSync(exitFile, 'utf8').trim().split(' ');
    assert.equal(code, '0');
    // The client closed its window for the installer as the player would have.
    const stored = JSON.parse(
      readFileSync(path.join(home.env.XDG_CONFIG_HOME, 'kelvaro', 'window-state.json'), 'utf8'),
    );
    assert.deepEqual([stored.width, stored.height], [1320, 780]);
    const lines = readFileSync(record, 'utf8').trim().split('\n');
    assert.deepEqual(lines.slice(0, -1), ['/SILENT']);
    const waited = Number(exitedAt) - Number(lines.at(-1));
    assert.ok(waited > 1.5 && waited < 6, `exited ${waited} s after the installer started`);
  });

  test('never starts a tampered release', async () => {
    const record = await serverWithRelease('tampered', { tamper: true });
    const player = await registerPlayer(journey.server, 'Careful');
    const { client, exitFile } = await startClient('tampered', journey.home('tampered'), player);
    const { driver } = client;

    await openReadyPanel(driver);
    await driver.findElement(byText('button', 'Update & Restart')).click();
    await driver.wait(
      until.elementLocated(By.xpath("//*[normalize-space()='Installation Failed']")),
      15000,
    );
    assert.equal(existsSync(record), false);
    assert.equal(existsSync(exitFile), false);
    const ready = await inPage(driver, "() => window.__kelvaro.invoke('is_update_ready')");
    assert.deepEqual(ready, { ok: true, value: true });
  });

  test('does not offer a skipped version again after a restart', async () => {
    await serverWithRelease('skipped');
    const home = journey.home('skip');
    const player = await registerPlayer(journey.server, 'Skipper');
    const first = (await startClient('skip1', home, player)).client;
    await openReadyPanel(first.driver);
    await first.driver.findElement(byText('button', 'Skip')).click();
    await first.driver.wait(
      until.elementLocated(By.xpath("//*[normalize-space()='Update Skipped']")),
      10000,
    );
    await first.close();

    const { driver } = (await startClient('skip2', home)).client;
    await driver.wait(until.elementLocated(byText('button', 'Check Update')), 20000);
    // The notice's first check answers the skipped version as no update.
    await driver.wait(
      until.elementLocated(By.xpath("//*[normalize-space()='No Updates']")),
      20000,
    );
    assert.equal(
      (await driver.findElements(By.xpath("//*[normalize-space()='Update Available!']"))).length,
      0,
    );
    assert.equal((await driver.findElements(byText('button', 'Update Ready'))).length, 0);
    assert.equal((await driver.findElements(byText('h3', 'Update Available'))).length, 0);
    const ready = await inPage(driver, "() => window.__kelvaro.invoke('is_update_ready')");
    assert.deepEqual(ready, { ok: true, value: false });
  });
});
