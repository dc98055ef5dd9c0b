// A message bus of a test's own and a notification service on it: what a
// desktop session offers the client, without anything of the machine's.
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { clientBinary, startProcess, stopProcess, waitFor } from "./harness.js";

const fakeNotifications = path.join(
  path.dirname(clientBinary),
  "kelvaro_fake_notifications",
);

/** A message bus of the test's own, with nothing to start on demand. */
export async function startPrivateBus() {
  const dir = mkdtempSync(path.join(os.tmpdir(), "kelvaro-e2e-bus-"));
  const config = path.join(dir, "bus.conf");
  writeFileSync(
    config,
    `<busconfig><type>session</type><listen>unix:dir=${dir}</listen><auth>EXTERNAL</auth>` +
      '<policy context="default"><allow send_destination="*" eavesdrop="true"/>' +
      '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>',
  );
  const proc = startProcess("dbus-daemon", [
    `--config-file=${config}`,
    "--nofork",
    "--print-address=1",
  ]);
  const address = await waitFor(
    () => proc.output.stdout.split("\n")[0].trim() || undefined,
    {
      what: "the private bus",
    },
  );
  return {
    address,
    async stop() {
      await stopProcess(proc);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

/** The fake notification service on `bus`: the notices it got, and activation. */
export async function startNotificationService(bus) {
  const proc = startProcess(fakeNotifications, [], {
    env: { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address },
    stdio: ["pipe", "pipe", "pipe"],
  });
  await waitFor(() => proc.output.stdout.startsWith("ready\n"), {
    what: "the notification service",
  });
  const notices = () =>
    proc.output.stdout
      .split("\n")
      .slice(1)
      .filter((line) => line.startsWith("{"))
      .map((line) => JSON.parse(line));
  return {
    notices,
    activate: (id) => proc.child.stdin.write(`activate ${id}\n`),
    async stop() {
      proc.child.stdin.end();
      await stopProcess(proc);
    },
  };
}

