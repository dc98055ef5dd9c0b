#!/bin/sh
# Loopback load run: starts kelvaro-server on a free port with a throwaway database,
# runs the load tool against it and stops the server.
#
#   bench/server_load/run.sh BUILD_DIR [SESSIONS] [ITERATIONS] [LOAD OPTIONS...]
# e.g. ... build 4 500 --kingdom-only 1 --sign-in-loops 2
set -eu
build=${1:?usage: run.sh BUILD_DIR [SESSIONS] [ITERATIONS] [LOAD OPTIONS...]}
sessions=${2:-32}
iterations=${3:-150}
if [ $# -ge 3 ]; then shift 3; else shift $#; fi
server="$build/server/kelvaro-server"
load="$build/bench/server_load/kelvaro_server_load"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Time runs 1000 times faster so that upgrades finish during the run.
"$server" --port 0 --db "$work/server.db" --releases "$work/releases" \
    --log-level warn --time-scale 1000 >"$work/out" &
pid=$!
port=
for _ in $(seq 1 100); do
    port=$(sed -n 's/^kelvaro-server listening on .*:\([0-9]*\)$/\1/p' "$work/out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "server did not start" >&2; exit 1; }
"$load" --port "$port" --sessions "$sessions" --iterations "$iterations" "$@"
