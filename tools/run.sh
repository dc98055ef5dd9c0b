#!/usr/bin/env bash
# Plays the client against a local development game server: starts
# kelvaro-server on 127.0.0.1:25565 with its database in the per-user data
# folder (unless a server already answers there), opens the client window and
# stops the server again when the window closes.
set -euo pipefail
build=${1:-build}
data="${XDG_DATA_HOME:-$HOME/.local/share}/kelvaro/dev-server"
mkdir -p "$data/releases"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY/WAYLAND_DISPLAY unset); start one, e.g. 'Xvfb :1 &' and DISPLAY=:1" >&2
  exit 1
fi

server_pid=
if (exec 3<>/dev/tcp/127.0.0.1/25565) 2>/dev/null; then
  echo "run: a server already listens on 127.0.0.1:25565; using it"
else
  "$build/server/kelvaro-server" --port 25565 --bind 127.0.0.1 \
    --db "$data/server.db" --releases "$data/releases" &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    (exec 3<>/dev/tcp/127.0.0.1/25565) 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { echo "run: kelvaro-server did not start" >&2; exit 1; }
    sleep 0.1
  done
fi

# The development releases are signed with a key of this machine's own; the
# client trusts it for this run. Publish one with tools/publish_release.sh.
keys="$data/release-key"
if [ ! -f "$keys/public.hex" ]; then
  mkdir -p "$keys" && chmod 700 "$keys"
  "$build/tools/kelvaro-sign" keygen "$keys/secret.hex" "$keys/public.hex" >/dev/null
fi

shift || true
"$build/host/kelvaro" --server-origin "${KELVARO_SERVER_ORIGIN:-http://127.0.0.1:25565}" \
  --update-public-key "$(cat "$keys/public.hex")" "$@"
