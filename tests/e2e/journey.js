// The set-up every journey file shares: one virtual display for the file, a
// fresh development server (for the file, or started by a test), client
// windows on fresh homes, the artefacts of a failed test, and teardown in
// the order the pieces depend on each other: clients, then servers, then
// homes, and the display last.
import { after, afterEach, before } from 'node:test';
import { freshHome, keepArtifacts, launchClient, startDisplay, startServer } from './harness.js';
import { interfaceDrawn } from './ui.js';

/**
 * Registers the hooks of a journey file; call it inside `describe`.
 * `server`: the options of a server the whole file shares (startServer's),
 * or `true` for the defaults; leave it out when there is none or the tests
 * start their own with `startServer`. `display`: startDisplay's options, for
 * a file that runs on a display server or scale of its own.
 */
export function useJourney({ server: fileServerOptions, display: displayOptions } = {}) {
  let display;
  let fileServer;
  const servers = [];
  const clients = [];
  const homes = [];

  before(async () => {
    display = await startDisplay(displayOptions);
    if (fileServerOptions) {
      fileServer = await startServer(fileServerOptions === true ? {} : fileServerOptions);
    }
  });

  afterEach(async (t) => {
    if (t.passed === false) {
      const dir = await keepArtifacts(t.name, {
        display,
        clients,
        servers: fileServer ? [fileServer, ...servers] : servers,
      });
      t.diagnostic(`artifacts kept in ${dir}`);
    }
    for (const client of clients.splice(0).reverse()) await client.close();
    const stopped = servers.splice(0).reverse();
    for (const server of stopped) await server.stop();
    // A server started again on an earlier one's folder shares it: each
    // folder goes once, after every server on it has stopped.
    for (const server of stopped) server.remove();
    for (const home of homes.splice(0)) home.remove();
  });

  after(async () => {
    await fileServer?.stop();
    fileServer?.remove();
    await display?.stop();
  });

  const current = () => servers.at(-1) ?? fileServer;
  const home = (label = 'client') => {
    const made = freshHome(label);
    homes.push(made);
    return made;
  };

  return {
    get display() {
      return display;
    },
    /** The server the test started last, or else the file's. */
    get server() {
      return current();
    },

    /** A fresh home, removed after the test. */
    home,

    /** A server for this test only, stopped and removed after it. */
    async startServer(options = {}) {
      const server = await startServer(options);
      servers.push(server);
      return server;
    },

    /**
     * A client window, closed after the test. It gets a fresh home unless
     * `home` is given (a restart) and, unless `origin` says otherwise (null
     * for none), is pointed at the current server.
     */
    async launch({ home: reused, label, origin, args = [], env, binary } = {}) {
      const serverOrigin = origin === undefined ? current()?.origin : origin;
      const client = await launchClient({
        display,
        home: reused ?? home(label),
        args: serverOrigin ? ['--server-origin', serverOrigin, ...args] : args,
        env,
        binary,
      });
      clients.push(client);
      await interfaceDrawn(client.driver);
      return client;
    },
  };
}
