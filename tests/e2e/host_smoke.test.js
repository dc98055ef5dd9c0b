// The real client window: the interface renders from the embedded files, the
// command bridge answers, host events reach the page, local storage survives a
// restart, and the process ends cleanly.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { By, until } from 'selenium-webdriver';
import { clientBinary, inPage, startProcess, stopProcess, waitFor } from './harness.js';
import { useJourney } from './journey.js';

describe('host window', () => {
  const journey = useJourney();

  test('renders the interface and answers commands and events', async () => {
    const { driver } = await journey.launch();

    assert.equal(await driver.getTitle(), 'Kelvaro MMO');
    // The interface draws its landing page once it has heard from the host.
    await driver.wait(until.elementLocated(By.xpath("//h1[normalize-space()='Kelvaro']")), 15000);

    const invoke = (command, args) =>
      inPage(driver, '(c, a) => window.__kelvaro.invoke(c, a)', command, args);
    assert.deepEqual(await invoke('verify_integrity', {}), { ok: true, value: true });
    assert.deepEqual(await invoke('skip_version', { version: '9.9.9', extra: 1 }), {
      ok: true,
      value: null,
    });
    assert.deepEqual(await invoke('get_download_progress', {}), {
      ok: true,
      value: { downloaded: 0, total: 0, percentage: 0, status: 'checking' },
    });
    assert.deepEqual(await invoke('Verify_Integrity', {}), {
      ok: false,
      error: 'command Verify_Integrity not found',
    });
    assert.deepEqual(await invoke('skip_version', {}), {
      ok: false,
      error: 'command skip_version missing required key version',
    });

    // An event reaches a subscriber, and no longer after it unsubscribes. Events
    // arrive in the order they were sent, so once a later event has reached a
    // second subscriber, the first would already have seen the one before it.
    const events = await inPage(
      driver,
      `async () => {
        const arrived = (list, count) =>
          new Promise((resolve, reject) => {
            const deadline = Date.now() + 10000;
            const poll = () => {
              if (list.length >= count) resolve();
              else if (Date.now() > deadline) reject(new Error('no event within 10 s'));
              else setTimeout(poll, 10);
            };
            poll();
          });
        const emit = (event, payload) =>
          window.__kelvaro.invoke('debug_emit', { event, payload });
        const seen = [];
        const stop = await window.__kelvaro.listen('smoke-event', (e) => seen.push(e));
        await emit('smoke-event', '{"n":1}');
        await arrived(seen, 1);
        stop();
        const fence = [];
        const stopFence = await window.__kelvaro.listen('smoke-fence', (e) => fence.push(e));
        await emit('smoke-event', '{"n":2}');
        await emit('smoke-fence', '{}');
        await arrived(fence, 1);
        stopFence();
        return seen;
      }`,
    );
    assert.deepEqual(events, { ok: true, value: [{ event: 'smoke-event', payload: { n: 1 } }] });
  });

  test('serves routes and images from the embedded files under the security policy', async () => {
    const { driver } = await journey.launch();
    const page = await inPage(
      driver,
      `async () => {
        const route = await fetch('/kingdom');
        const a = new Uint8Array(await (await fetch('/images/unit-mage.jpg')).arrayBuffer());
        const b = new Uint8Array(await (await fetch('/assets/img/unit-mage.jpg')).arrayBuffer());
        return {
          routeType: route.headers.get('content-type'),
          routeIsStartPage: (await route.text()).includes('<div id="root">'),
          csp: route.headers.get('content-security-policy'),
          sameImage: a.length > 0 && a.length === b.length && a.every((x, i) => x === b[i]),
          origin: location.origin,
          secure: window.isSecureContext,
        };
      }`,
    );
    assert.equal(page.ok, true, page.error);
    assert.equal(page.value.routeType, 'text/html; charset=utf-8');
    assert.equal(page.value.routeIsStartPage, true);
    assert.equal(page.value.sameImage, true);
    assert.equal(page.value.origin, 'kelvaro://main');
    assert.equal(page.value.secure, true);
    assert.match(page.value.csp, /^default-src 'self'; connect-src 'self' /);
    // Scripts from the embedded files, and the start page's one inline script by its hash.
    assert.match(page.value.csp, /; script-src 'self' 'sha256-[A-Za-z0-9+/]+=*'; font-src 'self' data:$/);
  });

  test('keeps local storage across a restart', async () => {
    const first = await journey.launch();
    await first.driver.executeScript("localStorage.setItem('kelvaro-e2e', 'kept');");
    await first.close();

    const again = await journey.launch({ home: first.home });
    assert.equal(
      await again.driver.executeScript("return localStorage.getItem('kelvaro-e2e');"),
      'kept',
    );
  });

  test('ends with exit code 0 on SIGTERM and refuses bad settings', async () => {
    const home = journey.home();
    const env = { ...process.env, ...home.env, DISPLAY: journey.display.name };
    delete env.DBUS_SESSION_BUS_ADDRESS;
    const proc = startProcess(clientBinary, [], { env });
    await waitFor(
      async () => {
        const probe = startProcess('xwininfo', ['-name', 'Kelvaro MMO'], { env });
        return (await probe.exited).code === 0;
      },
      { what: 'the client window to appear', timeoutMs: 20000 },
    );
    proc.child.kill('SIGTERM');
    assert.deepEqual(await proc.exited, { code: 0, signal: null });

    const bad = startProcess(clientBinary, ['--server-origin', 'ftp://nowhere'], { env });
    assert.equal((await bad.exited).code, 2);
    assert.match(bad.output.stderr, /invalid game server origin "ftp:\/\/nowhere"/);

    const noDisplay = { ...env };
    delete noDisplay.DISPLAY;
    const headless = startProcess(clientBinary, [], { env: noDisplay });
    assert.notEqual((await headless.exited).code, 0);
    assert.match(headless.output.stderr, /cannot start the window/);
    await stopProcess(headless);
  });
});
