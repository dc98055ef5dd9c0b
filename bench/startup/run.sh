#!/usr/bin/env bash
# Start-up figures of the client: time from process start to the first painted
# interface frame, and resident memory of the host and of its web process.
# Runs on its own virtual display; medians over several runs.
#   bench/startup/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
binary="$build/host/kelvaro"

work=$(mktemp -d)
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done

# A pixel inside the window that the interface paints in its background colour:
# neither the bare root (black) nor an unpainted view (white).
painted() {
  local pixel
  pixel=$(import -silent -window root -crop 1x1+300+200 -depth 8 txt:- 2>/dev/null | tail -1)
  [[ $pixel =~ \(([0-9]+),([0-9]+),([0-9]+) ]] || return 1
  local r=${BASH_REMATCH[1]} g=${BASH_REMATCH[2]} b=${BASH_REMATCH[3]}
  (( (r + g + b) > 30 && (r + g + b) < 700 ))
}

rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

paints=() hosts=() webs=()
for i in $(seq "$runs"); do
  home="$work/home$i"
  mkdir -p "$home"
  start=$(date +%s%N)
  HOME=$home XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_CONFIG_HOME=$home/config \
    "$binary" >/dev/null 2>&1 &
  pid=$!
  until painted; do
    kill -0 "$pid" 2>/dev/null || { echo "client exited early" >&2; exit 1; }
    (( ($(date +%s%N) - start) / 1000000 < 30000 )) || { echo "no paint within 30 s" >&2; exit 1; }
  done
  paints+=($(( ($(date +%s%N) - start) / 1000000 )))
  sleep 3  # let memory settle after the first frame
  hosts+=($(rss_kb "$pid"))
  web=0
  for child in $(pgrep -P "$pid" -f WebKitWebProcess || true); do web=$((web + $(rss_kb "$child"))); done
  webs+=("$web")
  kill -TERM "$pid"; wait "$pid" || true
done

printf 'start-up (%s runs, medians)\n' "$runs"
printf '  first paint        %6s ms\n' "$(printf '%s\n' "${paints[@]}" | median)"
printf '  host RSS           %6s MiB\n' "$(( $(printf '%s\n' "${hosts[@]}" | median | cut -d. -f1) / 1024 ))"
printf '  web process RSS    %6s MiB\n' "$(( $(printf '%s\n' "${webs[@]}" | median | cut -d. -f1) / 1024 ))"
