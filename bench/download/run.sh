#!/usr/bin/env bash
# Download throughput of the updater against `curl -o`, and the updater's
# memory growth, for a 1 GiB release served by kelvaro-server on loopback.
#   bench/download/run.sh BUILD_DIR [SIZE_MIB] [RUNS]
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
size_mib=${2:-1024}
runs=${3:-3}
cmake --build "$build" --target download_bench kelvaro-server >/dev/null

work=$(mktemp -d)
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
mkdir -p "$work/releases" "$work/out"
truncate -s "${size_mib}M" "$work/releases/big.run"
echo '{"releases":[]}' > "$work/releases/manifest.json"
"$build/server/kelvaro-server" --port 0 --db "$work/db" --releases "$work/releases" --log-level error > "$work/server.out" &
server=$!
for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.out")
url="http://127.0.0.1:$port/releases/big.run"

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
ours=() theirs=() growth=()
for _ in $(seq "$runs"); do
  result=$("$build/bench/download/download_bench" "$url" "$work/out")
  ours+=("$(awk '/mib_per_s/ {print $2}' <<<"$result")")
  growth+=("$(awk '/rss_growth_kib/ {print $2}' <<<"$result")")
  rm -f "$work/out"/*.exe
  speed=$(curl -s -o "$work/out/curl.bin" -w '%{speed_download}' "$url")
  theirs+=("$(awk -v b="$speed" 'BEGIN {print b / 1048576}')")
  rm -f "$work/out/curl.bin"
done
a=$(printf '%s\n' "${ours[@]}" | median)
b=$(printf '%s\n' "${theirs[@]}" | median)
g=$(printf '%s\n' "${growth[@]}" | median)
printf 'download %s MiB (%s runs, medians)\n' "$size_mib" "$runs"
printf '  updater      %8.1f MiB/s\n  curl -o      %8.1f MiB/s\n  ratio        %8.2f\n' "$a" "$b" "$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')"
printf '  RSS growth   %8d KiB\n' "$g"
