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
load="$build/bench/server_load/kelvaro_server_load"
. "$(dirname "$0")/../start_server.sh"
# Time runs 1000 times faster so that upgrades finish during the run.
start_server "$build" --time-scale 1000
"$load" --port "$port" --sessions "$sessions" --iterations "$iterations" "$@"
