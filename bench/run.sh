#!/usr/bin/env bash
# Runs every benchmark and prints one table: each figure of ours beside its
# reference measured in the same run, with the ratio (ours ÷ reference).
#   bench/run.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

step() { echo "running $1..." >&2; }
loads=()
load() { loads+=("$1 $(cut -d' ' -f1-3 /proc/loadavg)"); }  # the machine may be shared

# The browser reference of the start-up figures.
if ! command -v chromium >/dev/null; then
  step "set-up: installing chromium"
  sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get install -y -q chromium >/dev/null 2>&1 ||
    { $sudo apt-get update -q >/dev/null 2>&1 && $sudo apt-get install -y -q chromium >/dev/null 2>&1; } ||
    echo "(chromium could not be installed: its rows are left out)" >&2
fi

load start-up
step "start-up";     "$here/startup/run.sh" "$build" "$runs" > "$out/startup" 2>&2
step "start-up breakdown"; node "$here/startup/breakdown.mjs" "$runs" "$build/host/kelvaro" > "$out/breakdown" 2>&2 || true
load idle
step "idle pages";   "$here/idle/run.sh" "$build" "${IDLE_WINDOWS:-3}" > "$out/idle" 2>&2 || true
step "idle pages from one second after opening"
"$here/idle/run.sh" "$build" "${IDLE_WINDOWS:-3}" all arrival > "$out/arrival" 2>&2 || true
load "the rest"
step "api_request";  "$here/api/run.sh" "$build" > "$out/api" 2>&2
step "download";     "$here/download/run.sh" "$build" 1024 3 > "$out/download" 2>&2
step "server load";  "$here/server_load/run.sh" "$build" 32 100 > "$out/server" 2>&2
step "kingdom reads"; "$here/server_load/run.sh" "$build" 4 4000 --kingdom-only 1 > "$out/kingdom" 2>&2
step "kingdom reads beside two sign-in loops"
"$here/server_load/run.sh" "$build" 4 4000 --kingdom-only 1 --sign-in-loops 2 > "$out/kingdom_signins" 2>&2
step "kingdom reads, 32 sessions"
"$here/server_load/run.sh" "$build" 32 500 --kingdom-only 1 > "$out/kingdom32" 2>&2
"$here/server_load/run.sh" "$build" 32 500 --kingdom-only 1 --sign-in-loops 2 > "$out/kingdom32_signins" 2>&2
for n in 100 1000 10000; do
  step "leaderboard, $n players"
  SEED_PLAYERS=$n "$here/server_load/run.sh" "$build" 1 200 --leaderboard-only 1 > "$out/board$n" 2>&2
done
step "kingdom reads beside a leaderboard loop, 10000 players"
SEED_PLAYERS=10000 "$here/server_load/run.sh" "$build" 31 300 --kingdom-only 1 > "$out/kingdom_board_alone" 2>&2
SEED_PLAYERS=10000 "$here/server_load/run.sh" "$build" 31 300 --kingdom-only 1 --leaderboard-loops 1 > "$out/kingdom_board" 2>&2
step "chat load";   "$here/chat_load/run.sh" "$build" 1000 50 > "$out/chat" 2>&2
step "chat presence storm"; "$here/presence/run.sh" "$build" 2000 > "$out/presence" 2>&2 || true
if [ -f "$here/world_map/run.sh" ]; then
  step "world map";  "$here/world_map/run.sh" "$build" > "$out/map" 2>&2 || true
fi

field() { awk -v key="$2" '$1 == key {print $'"$3"'}' "$out/$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }
rows=()
row() { rows+=("$1|$2|$3|$4|$5"); }  # what | ours | reference name | reference | ratio

paint=$(field startup kelvaro 2); rss=$(field startup kelvaro 3); pss=$(field startup kelvaro 4)
for ref in blank-webkitgtk blank-webkitgtk-ui chromium-app; do
  ref_paint=$(field startup "$ref" 2); ref_rss=$(field startup "$ref" 3); ref_pss=$(field startup "$ref" 4)
  [ -n "$ref_paint" ] || continue
  row "start-up to first paint" "$paint ms" "$ref" "$ref_paint ms" "$(ratio "$paint" "$ref_paint")"
  row "total PSS after start-up" "$((pss / 1024)) MiB" "$ref" "$((ref_pss / 1024)) MiB" "$(ratio "$pss" "$ref_pss")"
  row "total RSS after start-up" "$((rss / 1024)) MiB" "$ref" "$((ref_rss / 1024)) MiB" "$(ratio "$rss" "$ref_rss")"
done

# One row a page: the web process's CPU over 10 s with nothing happening.
while read -r kind route share; do
  [ "$kind" = idle ] || continue
  row "idle $route, web process CPU" "$share %" "one core" "100 %" "$(ratio "$share" 100)"
done < "$out/idle"
# The same from one second after a fresh visit, with what the page plays on arrival.
while read -r kind route share; do
  [ "$kind" = arrival ] || continue
  row "idle $route from 1 s after opening, web process CPU" "$share %" "one core" "100 %" "$(ratio "$share" 100)"
done < "$out/arrival"

read -r _ start_raw start_packed < <(node "$here/startup/code_size.mjs" "$root/ui/dist" | grep '^start')
read -r _ all_raw all_packed < <(node "$here/startup/code_size.mjs" "$root/ui/dist" | grep '^whole')
row "code loaded at start, compressed" "$((start_packed / 1024)) KiB" "all code" "$((all_packed / 1024)) KiB" "$(ratio "$start_packed" "$all_packed")"
row "code loaded at start, uncompressed" "$((start_raw / 1024)) KiB" "all code" "$((all_raw / 1024)) KiB" "$(ratio "$start_raw" "$all_raw")"

strip -o "$out/kelvaro" "$build/host/kelvaro"
strip -o "$out/blank" "$build/bench/startup/blank_webview"
exe=$(stat -c %s "$out/kelvaro"); blank=$(stat -c %s "$out/blank")
row "executable size (stripped)" "$((exe / 1024)) KiB" "blank-webkitgtk" "$((blank / 1024)) KiB" "$(ratio "$exe" "$blank")"
packed=$(stat -c %s "$build/host/embedded/embedded_blob.bin")
unpacked=$( (find "$root/ui/dist" "$root/assets/root" "$root/assets/images" -type f -print0 | xargs -0 md5sum \
  | sort -u -k1,1 | awk '{print $2}' | xargs stat -c %s) | awk '{s += $1} END {print s}')
row "embedded interface, compressed" "$((packed / 1024)) KiB" "uncompressed" "$((unpacked / 1024)) KiB" "$(ratio "$packed" "$unpacked")"

seq_line=$(grep 'sequential' "$out/api"); fly_line=$(grep 'in flight' "$out/api")
seq_ours=$(sed -n 's/.*proxy \([0-9.]*\) ms.*/\1/p' <<<"$seq_line"); seq_ref=$(sed -n 's/.*libcurl \([0-9.]*\) ms.*/\1/p' <<<"$seq_line")
fly_ours=$(sed -n 's/.*proxy \([0-9.]*\) ms.*/\1/p' <<<"$fly_line"); fly_ref=$(sed -n 's/.*libcurl \([0-9.]*\) ms.*/\1/p' <<<"$fly_line")
row "api_request latency, sequential median" "$seq_ours ms" "direct libcurl" "$seq_ref ms" "$(ratio "$seq_ours" "$seq_ref")"
row "100 api_request in flight (200 ms answers)" "$fly_ours ms" "direct libcurl" "$fly_ref ms" "$(ratio "$fly_ours" "$fly_ref")"

dl_ours=$(awk '/updater/ {print $2}' "$out/download"); dl_ref=$(awk '/curl -o/ {print $3}' "$out/download")
growth=$(awk '/RSS growth/ {print $3}' "$out/download")
row "download 1 GiB, throughput" "$dl_ours MiB/s" "curl -o" "$dl_ref MiB/s" "$(ratio "$dl_ours" "$dl_ref")"
row "download 1 GiB, RSS growth" "$growth KiB" "file size" "1048576 KiB" "$(ratio "$growth" 1048576)"

rps=$(sed -n 's/.*: \([0-9.]*\) requests\/s.*/\1/p' "$out/server"); failed=$(awk '/failed requests/ {print $3}' "$out/server")
row "dev server, 32 sessions, requests/s" "$rps ($failed failed)" "-" "-" "-"
for p in p50 p99; do
  alone=$(awk -v k="$p" '/^latency ms/ {for (i = 1; i < NF; i++) if ($i == k) print $(i + 1)}' "$out/kingdom")
  beside=$(awk -v k="$p" '/^latency ms/ {for (i = 1; i < NF; i++) if ($i == k) print $(i + 1)}' "$out/kingdom_signins")
  row "GET /api/kingdom $p, 2 sign-in loops running" "$beside ms" "no sign-ins" "$alone ms" "$(ratio "$beside" "$alone")"
done
latency() { awk -v k="$2" '/^latency ms/ {for (i = 1; i < NF; i++) if ($i == k) print $(i + 1)}' "$out/$1"; }
rps32=$(sed -n 's/.*: \([0-9.]*\) requests\/s.*/\1/p' "$out/kingdom32")
row "GET /api/kingdom, 32 sessions, requests/s" "$rps32" "-" "-" "-"
row "GET /api/kingdom p99, 32 sessions" "$(latency kingdom32 p99) ms" "aim" "5 ms" "$(ratio "$(latency kingdom32 p99)" 5)"
row "GET /api/kingdom p99, 32 sessions, 2 sign-in loops" "$(latency kingdom32_signins p99) ms" "no sign-ins" "$(latency kingdom32 p99) ms" "$(ratio "$(latency kingdom32_signins p99)" "$(latency kingdom32 p99)")"
for n in 100 1000 10000; do
  row "GET /api/leaderboard p99, $n players" "$(latency "board$n" p99) ms" "aim" "50 ms" "$(ratio "$(latency "board$n" p99)" 50)"
done
row "GET /api/leaderboard p50 growth, 10000 ÷ 1000 players" "$(ratio "$(latency board10000 p50)" "$(latency board1000 p50)")" "players" "10" "-"
row "GET /api/kingdom p99, 31 sessions beside a leaderboard loop (10000 players)" "$(latency kingdom_board p99) ms" "no loop" "$(latency kingdom_board_alone p99) ms" "$(ratio "$(latency kingdom_board p99)" "$(latency kingdom_board_alone p99)")"

fanout=$(sed -n 's/^fanout .* p50 \([0-9.]*\) max.*/\1/p' "$out/chat")
chat_rate=$(sed -n 's/^throughput .*: \([0-9]*\) messages\/s.*/\1/p' "$out/chat")
row "chat: 1 message to 1000 sockets, last receipt" "$fanout ms" "one 60 Hz frame" "16.7 ms" "$(ratio "$fanout" 16.7)"
row "chat: 50 senders, messages/s sustained" "$chat_rate" "-" "-" "-"
presence_growth=$(sed -n 's/^presence_leave .* rss_growth_mib \([0-9.]*\) .*/\1/p' "$out/presence")
presence_stall=$(sed -n 's/^presence_leave .* longest_read_ms \([0-9.]*\) .*/\1/p' "$out/presence")
if [ -n "$presence_growth" ]; then
  row "chat: 2000 players leave at once, server memory growth" "$presence_growth MiB" "aim" "50 MiB" "$(ratio "$presence_growth" 50)"
  row "chat: 2000 players leave at once, longest REST read" "$presence_stall ms" "aim" "100 ms" "$(ratio "$presence_stall" 100)"
fi

if [ -s "$out/map" ]; then
  # What each change costs the frame that shows it. Aims: a walk step and a
  # 300-enemy tick under 4 ms, a whole new window within one 60 Hz frame.
  plain=$(awk '$1 == "plain" {print $2}' "$out/map")
  for kind in walk tick pan; do
    value=$(awk -v k="$kind" '$1 == k {print $2}' "$out/map")
    ref=$(awk -v k="ref_$kind" '$1 == k {print $2}' "$out/map")
    [ -n "$value" ] || continue
    case $kind in
      walk) label="world map walk step, frame (zoom 0.5)"; aim=4 ;;
      tick) label="world map enemy tick, frame (300)"; aim=4 ;;
      pan) label="world map whole new window, frame"; aim=16.7 ;;
    esac
    row "$label" "$value ms" "aim" "$aim ms" "$(ratio "$value" "$aim")"
    [ -n "$ref" ] && row "$label" "$value ms" "DOM tiles" "$ref ms" "$(ratio "$value" "$ref")"
  done
  [ -n "$plain" ] && row "plain repaint of the map's area, frame" "$plain ms" "empty frame" \
    "$(awk '$1 == "empty" {print $2}' "$out/map") ms" "-"
fi

printf '\nKelvaro benchmarks, %s, %s, %s cores\n' "$(date -u +%Y-%m-%d)" "$(uname -m)" "$(nproc)"
printf 'load average (1, 5, 15 min) before each part: %s\n\n' "$(IFS=';'; echo "${loads[*]}" | sed 's/;/; /g')"
printf '| %-44s | %-18s | %-16s | %-12s | %-5s |\n' "figure" "ours" "reference" "its figure" "ratio"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "$(printf -- '-%.0s' {1..20})" "$(printf -- '-%.0s' {1..18})" "$(printf -- '-%.0s' {1..14})" "$(printf -- '-%.0s' {1..7})"
for r in "${rows[@]}"; do
  IFS='|' read -r what ours refname ref ratio <<<"$r"
  printf '| %-44s | %-18s | %-16s | %-12s | %-5s |\n' "$what" "$ours" "$refname" "$ref" "$ratio"
done
if [ -s "$out/breakdown" ]; then
  printf '\n'
  cat "$out/breakdown"
fi
if grep -q '^focus' "$out/idle"; then
  printf '\nIdle pages were measured with the window reporting focus and visibility: %s\n' \
    "$(awk '$1 == "focus" {print $2, $3}' "$out/idle")"
fi
