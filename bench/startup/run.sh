#!/usr/bin/env bash
# Start-up to the first painted frame and total memory once settled (all
# processes of the program: proportional set size, which shares each shared
# page out among the processes that map it, beside the resident set size,
# which counts it in each), for the client and two references measured in the
# same run: a blank WebKitGTK window (the platform's floor) and Chromium in app
# mode showing the same built interface from a loopback server. Medians over
# several runs, on a virtual display of its own.
#   bench/startup/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cmake --build "$build" --target kelvaro blank_webview paint_probe >/dev/null

work=$(mktemp -d)
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
static=
cleanup() { kill $xvfb ${static:-} 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# The moment a pixel inside the window shows the page's dark background
# (neither the bare root's black nor an unpainted view's white).
probe="$build/bench/startup/paint_probe"

tree() {  # a process and all its descendants
  local pid=$1
  echo "$pid"
  for child in $(pgrep -P "$pid" || true); do tree "$child"; done
}
# total_kib PID FIELD: FIELD ("Rss:" or "Pss:") of /proc/PID/smaps_rollup summed
# over the process and its descendants.
total_kib() {
  local total=0
  for pid in $(tree "$1"); do
    total=$((total + $(awk -v field="$2" '$1 == field {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%d\n", (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# once NAME COMMAND...: one start; prints "paint_ms rss_kib pss_kib".
once() {
  local name=$1 i=$2
  shift 2
  local home="$work/$name-$i"
  mkdir -p "$home"
  local start painted
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
    XDG_STATE_HOME=$home/state "$@" >/dev/null 2>&1 &
  local pid=$!
  painted=$("$probe" 300 200 30000) || { echo "$name: no paint in 30 s" >&2; kill "$pid"; return 1; }
  sleep 3  # let memory settle after the first frame
  echo "$(( (painted - start) / 1000000 )) $(total_kib "$pid" Rss:) $(total_kib "$pid" Pss:)"
  for p in $(tree "$pid" | tac); do kill -TERM "$p" 2>/dev/null || true; done
  wait "$pid" 2>/dev/null || true
  sleep 0.5
}

node "$here/static_server.mjs" "$root/ui/dist" > "$work/static.out" &
static=$!
for _ in $(seq 50); do grep -q port "$work/static.out" && break; sleep 0.1; done
port=$(awk '/port/ {print $2}' "$work/static.out")

# The programs take turns, run by run, so that a slow spell of the machine
# falls on all of them alike.
names=(kelvaro blank-webkitgtk blank-webkitgtk-ui)
commands=(
  "$build/host/kelvaro --server-origin http://127.0.0.1:9"
  "$build/bench/startup/blank_webview"
  # The same blank program showing the built interface: the interface's own
  # cost without the host's.
  "$build/bench/startup/blank_webview http://127.0.0.1:$port/"
)
# Another build of the client beside this one (KELVARO_BEFORE=path/to/kelvaro),
# taken in the same turns: a before-and-after in one run.
if [ -n "${KELVARO_BEFORE:-}" ]; then
  names+=(kelvaro-before)
  commands+=("$KELVARO_BEFORE --server-origin http://127.0.0.1:9")
fi
if command -v chromium >/dev/null; then
  names+=(chromium-app)
  commands+=("chromium --app=http://127.0.0.1:$port/ --window-size=1400,900 --window-position=100,50 \
--user-data-dir=$work/chromium --no-first-run --no-sandbox --disable-gpu --disable-background-networking \
--disable-component-update --disable-sync --disable-quic --password-store=basic")
else
  echo "(chromium not installed: apt-get install chromium for the browser reference)" >&2
fi
for i in $(seq "$runs"); do
  for k in "${!names[@]}"; do
    # shellcheck disable=SC2086 # each command is a word list of its own
    once "${names[$k]}" "$i" ${commands[$k]} >> "$work/${names[$k]}.runs"
  done
done
results=()
for name in "${names[@]}"; do
  results+=("$name $(cut -d' ' -f1 "$work/$name.runs" | median) $(cut -d' ' -f2 "$work/$name.runs" | median)"\
" $(cut -d' ' -f3 "$work/$name.runs" | median)")
done

printf "start-up (%s runs, medians)\n" "$runs" >&2
# One line a program: name, first paint in ms, total RSS and total PSS in KiB.
printf '%s\n' "${results[@]}"
