#!/usr/bin/env bash
# World-map frame cost in the real client (see README.md). Prints the medians
# of what a walk step, an enemy tick and a whole new window cost the frame
# that shows them, for the canvas and for the reference drawn as one element
# per tile, and the floor (an empty frame, a plain repaint of the map's area),
# one "name milliseconds" a line.
#   bench/world_map/run.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
report=$(KELVARO_BUILD_DIR="$build" node "$here/run.mjs" --steps 40 --ticks 10)
echo "$report" >&2
median() { grep "^$1" <<<"$report" | sed -n 's/.*median \([0-9.]*\) ms.*/\1/p'; }
for kind in walk tick pan; do
  case $kind in walk) what='walk step' ;; tick) what='enemy tick' ;; pan) what='whole-window pan' ;; esac
  echo "$kind $(median "$what: shown")"
  echo "ref_$kind $(median "reference $what: shown")"
done
echo "empty $(median "empty frame: shown")"
echo "plain $(median "plain repaint of the map's area: shown")"
