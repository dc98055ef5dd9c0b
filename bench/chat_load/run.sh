#!/bin/sh
# Loopback chat load run: starts kelvaro-server on a free port with a throwaway database
# and no chat rate limit, runs the chat load tool against it and stops the server.
#
#   bench/chat_load/run.sh BUILD_DIR [LISTENERS] [SENDERS]
set -eu
build=${1:?usage: run.sh BUILD_DIR [LISTENERS] [SENDERS]}
listeners=${2:-200}
senders=${3:-50}
server="$build/server/kelvaro-server"
load="$build/bench/chat_load/kelvaro_chat_load"
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$server" --port 0 --db "$work/server.db" --releases "$work/releases" \
    --log-level warn --chat-interval 0 >"$work/out" &
pid=$!
port=
for _ in $(seq 1 100); do
    port=$(sed -n 's/^kelvaro-server listening on .*:\([0-9]*\)$/\1/p' "$work/out")
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "server did not start" >&2; exit 1; }
"$load" --port "$port" --listeners "$listeners" --senders "$senders"
