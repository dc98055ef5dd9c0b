#!/bin/sh
# Presence storm run: starts kelvaro-server on a throwaway database, adds PLAYERS
# accounts to it, signs them all in to the chat and lets them leave at once.
#
#   bench/presence/run.sh BUILD_DIR [PLAYERS]
set -eu
build=${1:?usage: run.sh BUILD_DIR [PLAYERS]}
players=${2:-2000}
tool="$build/bench/presence/kelvaro_presence_bench"
# Every player is a socket here and in the server, beside the server's own files.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
. "$(dirname "$0")/../start_server.sh"
start_server "$build" --max-connections "$((players + 100))" \
    --chat-per-address "$((players + 10))"
"$tool" seed --db "$work/server.db" --players "$((players + 1))" > "$work/tokens"
"$tool" run --port "$port" --pid "$pid" --tokens "$work/tokens"
