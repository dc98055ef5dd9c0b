#!/usr/bin/env bash
# Installs what building, running and testing need: Debian packages that are
# missing (apt-get, with sudo when not root) and the npm packages of ui/ and
# tests/e2e/ from their lock files. Quick when everything is present.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/apt_packages.sh

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libwebkit2gtk-4.1-dev webkit2gtk-driver
  libboost1.81-dev libcurl4-openssl-dev nlohmann-json3-dev
  libbrotli-dev libsecret-1-dev libsodium-dev libsqlite3-dev libicu-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils weston imagemagick dbus dbus-x11 gnome-keyring sqlite3
  file lintian desktop-file-utils appstream
)

install_missing_packages deps "${packages[@]}"

# The interface build needs Node.js 20.19 or newer.
if ! command -v node >/dev/null; then
  echo "deps: Node.js 20.19 or newer is needed (none found)" >&2
  exit 1
fi
if ! node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)'; then
  echo "deps: Node.js 20.19 or newer is needed (found $(node --version))" >&2
  exit 1
fi

# npm ci only when the lock file changed since the last install.
for dir in ui tests/e2e; do
  [ -f "$dir/package-lock.json" ] || continue
  stamp="$dir/node_modules/.kelvaro-installed"
  if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  fi
done
