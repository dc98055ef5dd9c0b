#!/usr/bin/env bash
# Runs every benchmark: each bench/*/run.sh gets the build folder.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
cd "$(dirname "$0")"
status=0
for script in */run.sh; do
  echo "== ${script%/run.sh}"
  "./$script" "$build" || { echo "benchmark ${script%/run.sh} failed" >&2; status=1; }
done
exit $status
