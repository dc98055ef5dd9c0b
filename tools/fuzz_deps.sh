#!/usr/bin/env bash
# Installs what `make fuzz` needs beyond the normal build: clang with its libFuzzer
# and sanitizer runtimes, and the LLVM tools that symbolize reports. Only fuzzing
# needs them; building and testing use GCC.
set -euo pipefail

packages=(clang libclang-rt-14-dev llvm-14)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "fuzz deps: installing ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
