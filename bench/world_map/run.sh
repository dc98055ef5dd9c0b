#!/usr/bin/env bash
# World-map frame cost in the real client (see README.md). Prints the medians
# from a walk step's or enemy tick's state change to the next painted frame,
# and the same for a whole new window of tiles, one "name milliseconds" a line.
#   bench/world_map/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
report=$(KELVARO_BUILD_DIR="$build" node "$here/run.mjs" --steps 40 --ticks 10)
echo "$report" >&2
median() { grep -F "$1" <<<"$report" | sed -n 's/.*median \([0-9.]*\) ms.*/\1/p'; }
echo "walk $(median 'walk step: next frame')"
echo "tick $(median 'enemy tick: next frame')"
echo "full $(median 'whole new window (reference): next frame')"
