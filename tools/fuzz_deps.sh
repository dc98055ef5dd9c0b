#!/usr/bin/env bash
# Installs what `make fuzz` needs beyond the normal build: clang with its libFuzzer
# and sanitizer runtimes, and the LLVM tools that symbolize reports. Only fuzzing
# needs them; building and testing use GCC.
set -euo pipefail
. "$(dirname "$0")/apt_packages.sh"

packages=(clang libclang-rt-14-dev llvm-14)
install_missing_packages "fuzz deps" "${packages[@]}"
