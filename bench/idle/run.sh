#!/usr/bin/env bash
# Idle cost of every page: see run.mjs.
#   bench/idle/run.sh BUILD_DIR [WINDOWS] [ROUTE,ROUTE...|all] [arrival]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
exec node "$here/run.mjs" "$build" "${2:-3}" "${@:3}"
