#!/usr/bin/env bash
# Runs lintian on the Debian package, and desktop-file-validate and
# appstreamcli on the menu entry and metainfo that each package installs (the
# installer's entry is rewritten to name the player's launcher).
#   validate_packages.sh RUN_FILE DEB_FILE
set -euo pipefail
run_file=$1 deb_file=$2
for file in "$run_file" "$deb_file"; do
    [ -f "$file" ] || { echo "$file is missing: build it with make package" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-validate.XXXXXX")
trap 'rm -rf "$work"' EXIT

status=0
# lintian warns about running as root, which says nothing about the package.
if ! out=$(lintian --fail-on error --suppress-tags no-manual-page "$deb_file" 2>&1); then
    echo "lintian: $out" >&2
    status=1
fi
dpkg-deb -x "$deb_file" "$work/deb"
HOME=$work/home sh "$run_file" >/dev/null
version=$(basename "$run_file" | sed 's/^kelvaro-\(.*\)-linux-x86_64.run$/\1/')
if ! out=$(HOME=$work/home "$work/home/.local/bin/kelvaro" --version 2>&1) || [ "$out" != "Kelvaro $version" ]; then
    echo "the installed launcher does not start Kelvaro $version: $out" >&2
    status=1
fi
for root in "$work/deb/usr/share" "$work/home/.local/share"; do
    if ! out=$(desktop-file-validate "$root/applications/kelvaro.desktop" 2>&1) || [ -n "$out" ]; then
        echo "desktop-file-validate: $out" >&2
        status=1
    fi
    if ! out=$(appstreamcli validate --no-net --no-color "$root/metainfo/com.kelvaro.Kelvaro.metainfo.xml" 2>&1); then
        echo "appstreamcli: $out" >&2
        status=1
    fi
done
exit $status
