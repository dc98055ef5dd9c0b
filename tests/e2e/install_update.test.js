// The road of one update on real artefacts: the player installs this version
// with its installer, starts it through the installed launcher, and presses
// "Update & Restart" for the next version that the server publishes signed.
// The old client exits, the new one starts by itself and opens signed in.
// Then a version that cannot start: the launcher goes back, the player is
// told once, and that version is not offered again.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync, readdirSync, readlinkSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { clientBinary, inPage, registerPlayer, storeSession, waitFor } from './harness.js';
import { useJourney } from './journey.js';
import { byText } from './ui.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const buildDir = process.env.KELVARO_BUILD_DIR ?? path.join(root, 'build');
const signTool = path.join(buildDir, 'tools/kelvaro-sign');
const journeyDir = path.join(buildDir, 'update-journey');

function run(command, args, env = process.env) {
  const result = spawnSync(command, args, { encoding: 'utf8', env });
  if (result.status !== 0) throw new Error(`${command} failed: ${result.stdout}${result.stderr}`);
  return result.stdout;
}

const installedVersion = run(clientBinary, ['--version']).trim().split(' ')[1];
const [nextVersion, brokenVersion] = readdirSync(journeyDir)
  .map((name) => /^kelvaro-(.+)-linux-x86_64\.run$/.exec(name)?.[1])
  .filter(Boolean)
  .sort((a, b) => a.localeCompare(b, undefined, { numeric: true }));
const runFile = (version, dir = journeyDir) =>
  path.join(dir, `kelvaro-${version}-linux-x86_64.run`);

/** Ids of the processes running the client installed as `version` in `home`. */
function clientsOf(home, version) {
  const exe = path.join(home.path, '.local/share/kelvaro/versions', version, 'bin/kelvaro');
  return readdirSync('/proc')
    .filter((pid) => /^\d+$/.test(pid))
    .filter((pid) => {
      try {
        return readlinkSync(`/proc/${pid}/exe`) === exe;
      } catch {
        return false;
      }
    })
    .map(Number);
}

describe('install and update from real packages', { timeout: 600000 }, () => {
  const journey = useJourney();

  test('updates to the next version, then goes back from one that cannot start', async () => {
    const server = await journey.startServer();
    const keys = { secret: path.join(server.dir, 'secret.hex'), public: path.join(server.dir, 'public.hex') };
    run(signTool, ['keygen', keys.secret, keys.public]);
    const keyArgs = ['--update-public-key', readFileSync(keys.public, 'utf8').trim()];
    const publish = (version, notes) =>
      run(path.join(root, 'tools/publish_release.sh'), [
        path.join(server.dir, 'releases'),
        keys.secret,
        version,
        runFile(version),
        notes,
        signTool,
      ]);

    // A fresh home; the player installs from the one file.
    const home = journey.home('installed');
    run('sh', [runFile(installedVersion, buildDir)], { ...process.env, ...home.env });
    const kelvaro = path.join(home.path, '.local/share/kelvaro');
    const launcher = path.join(home.path, '.local/bin/kelvaro');
    const live = () => path.basename(readlinkSync(path.join(kelvaro, 'current')));
    const appVersion = async (driver) =>
      (await inPage(driver, "() => window.__kelvaro.invoke('get_app_version')")).value;

    const player = await registerPlayer(server, 'Installer');
    const first = await journey.launch({ home, args: keyArgs, binary: launcher });
    assert.equal(await appVersion(first.driver), installedVersion);
    await storeSession(first.driver, player);
    await first.close();

    publish(nextVersion, 'Sharper swords');
    const old = await journey.launch({ home, args: keyArgs, binary: launcher });
    await old.driver.executeScript("location.hash = '#/game';");
    const ready = await old.driver.wait(until.elementLocated(byText('button', 'Update Ready')), 60000);
    await ready.click();
    await old.driver.findElement(byText('button', 'Update & Restart')).click();

    // The old client exits; the installer starts the new one, whose
    // interface loads (it marks its start good).
    await waitFor(() => clientsOf(home, installedVersion).length === 0, {
      timeoutMs: 30000,
      what: 'the old client to exit',
    });
    await waitFor(() => clientsOf(home, nextVersion).length > 0, {
      timeoutMs: 60000,
      what: 'the new version to start by itself',
    });
    await waitFor(() => !existsSync(path.join(kelvaro, 'launches/pending')), {
      timeoutMs: 60000,
      what: 'the new version to load its interface',
    });
    assert.equal(live(), nextVersion);
    assert.deepEqual(readdirSync(path.join(kelvaro, 'versions')).sort(), [installedVersion, nextVersion].sort());
    // It was started without this test's settings: end it and open it again
    // through the launcher, driven, on the same home.
    for (const pid of clientsOf(home, nextVersion)) process.kill(pid, 'SIGTERM');
    await waitFor(() => clientsOf(home, nextVersion).length === 0, { what: 'the new version to close' });
    await old.close();

    publish(brokenVersion, 'A build that cannot start');
    const updated = await journey.launch({ home, args: keyArgs, binary: launcher });
    assert.equal(await appVersion(updated.driver), nextVersion);
    await updated.driver.executeScript("location.hash = '#/game';");
    await updated.driver.wait(until.elementLocated(byText('span', player.user.username)), 30000);

    // The version that cannot start: installed, started, ended at once.
    const offer = await updated.driver.wait(until.elementLocated(byText('button', 'Update Ready')), 60000);
    await offer.click();
    await updated.driver.findElement(byText('button', 'Update & Restart')).click();
    await waitFor(() => live() === brokenVersion && readFileSync(path.join(kelvaro, 'launches/pending'), 'utf8').startsWith(brokenVersion), {
      timeoutMs: 60000,
      what: 'the version that cannot start to be started',
    });
    await waitFor(() => clientsOf(home, nextVersion).length === 0 && clientsOf(home, brokenVersion).length === 0, {
      timeoutMs: 30000,
      what: 'both clients to end',
    });
    await updated.close();

    // The next start goes back and says so once; the version is not offered again.
    const back = await journey.launch({ home, args: keyArgs, binary: launcher });
    assert.equal(await appVersion(back.driver), nextVersion);
    assert.equal(live(), nextVersion);
    await back.driver.wait(
      until.elementLocated(
        By.xpath(
          `//*[normalize-space()='The update to ${brokenVersion} could not start, so Kelvaro went back to ${nextVersion}']`,
        ),
      ),
      20000,
    );
    const check = await inPage(back.driver, "() => window.__kelvaro.invoke('check_for_updates')");
    assert.deepEqual(check, { ok: true, value: 'No updates available' });
  });
});
