#!/usr/bin/env bash
# Runs fuzz targets built in BUILD_DIR (a KELVARO_FUZZ build) for SECONDS each, then
# merges what they found into the committed corpus, keeping only inputs that add
# coverage. A target that finds a fault stops; the input is kept in
# BUILD_DIR/fuzz-faults/<target>/ and the script fails.
#   fuzz/run.sh BUILD_DIR SECONDS [target...]     (no targets: all of them)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(http_request chat_message handler_body api_answer server_origin bridge_message
           update_info installer_signature skipped_versions)
fi

dict_of() {
  case $1 in
    http_request | chat_message | handler_body) echo fuzz/dict/server.dict ;;
    *) [ -f "fuzz/dict/$1.dict" ] && echo "fuzz/dict/$1.dict" ;;
  esac
}

status=0
for t in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$t"
  corpus="fuzz/corpus/$t"
  seeds=()
  [ -d "fuzz/seeds/$t" ] && seeds=("fuzz/seeds/$t")
  found="$build/fuzz-work/$t"
  faults="$build/fuzz-faults/$t"
  mkdir -p "$corpus" "$found" "$faults"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
           -artifact_prefix="$faults/" -print_final_stats=1)
  dict=$(dict_of "$t" || true)
  [ -n "$dict" ] && options+=(-dict="$dict")
  echo "fuzz: $t for ${seconds}s"
  if ! "$binary" "${options[@]}" "$found" "$corpus" "${seeds[@]}" >"$build/fuzz-work/$t.log" 2>&1; then
    echo "fuzz: $t found a fault, kept in $faults/ (log: $build/fuzz-work/$t.log)" >&2
    status=1
  fi
  # The last status line: executions, coverage (cov: edges, ft: features), corpus, speed.
  grep -E '^#[0-9]+' "$build/fuzz-work/$t.log" | tail -n 1 | sed "s/^/fuzz: $t /" || true
  # A fresh minimal corpus from the old one and the new finds. Edges only (no hit
  # counts): the committed corpus stays a few hundred inputs a target, each kept for an
  # edge nothing else reaches.
  merged=$(mktemp -d)
  "$binary" -merge=1 -use_counters=0 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    "$merged" "$corpus" "$found" \
    >"$build/fuzz-work/$t.merge.log" 2>&1
  find "$corpus" -type f -delete
  find "$merged" -type f -exec mv -t "$corpus" {} +
  rm -rf "$merged" "$found"
  echo "fuzz: $t corpus $(find "$corpus" -type f | wc -l) inputs," \
    "$(find "$corpus" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}') bytes"
done
exit $status
