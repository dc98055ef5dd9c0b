#!/bin/sh
# Builds and runs the API proxy benchmark. Usage: bench/api/run.sh BUILD_DIR
set -eu
build="${1:?usage: $0 BUILD_DIR}"
cmake --build "$build" --target api_proxy_bench
"$build/bench/api/api_proxy_bench"
