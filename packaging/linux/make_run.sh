#!/bin/sh
# Builds the self-extracting installer kelvaro-{version}-linux-x86_64.run.
#   make_run.sh VERSION CLIENT_BINARY SOURCE_DIR OUTPUT [SIGN_TOOL SECRET_KEY_FILE]
# With a sign tool and a key file the installer is signed like any release.
set -eu
version=$1 client=$2 source=$3 output=$4
sign_tool=${5:-} secret_key=${6:-}
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
tree=$work/kelvaro
mkdir -p "$tree/bin" "$tree/share/applications" "$tree/share/metainfo"

# Debug sections stay in the build tree; the player downloads the program.
strip --strip-debug -o "$tree/bin/kelvaro" "$client"
printf '%s\n' "$version" >"$tree/VERSION"
cp "$here/install.sh" "$tree/install.sh"
cp "$here/launcher.sh" "$tree/launcher"
chmod 0755 "$tree/bin/kelvaro" "$tree/install.sh" "$tree/launcher"
cp "$source/assets/desktop/kelvaro.desktop" "$tree/share/applications/"
sed "s/@VERSION@/$version/g; s/@DATE@/$(date -u +%Y-%m-%d)/g" \
    "$here/com.kelvaro.Kelvaro.metainfo.xml.in" >"$tree/share/metainfo/com.kelvaro.Kelvaro.metainfo.xml"
for size in 16 32 48 256; do
    mkdir -p "$tree/share/icons/hicolor/${size}x$size/apps"
    cp "$source/assets/root/icons/kelvaro-$size.png" "$tree/share/icons/hicolor/${size}x$size/apps/kelvaro.png"
done

# The Debian package that brings each library the client loads, so that a
# player who lacks one is told the line that installs it. One query of the
# package database for every library: a query each costs minutes.
LC_ALL=C ldd "$tree/bin/kelvaro" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }' | while read -r soname path; do
    printf '%s %s %s\n' "$soname" "$path" "$(readlink -f "$path")"
done >"$work/linked"
# shellcheck disable=SC2046 # one argument a path; library paths hold no spaces
(LC_ALL=C dpkg -S $(awk '{ print $2; print $3 }' "$work/linked" | sort -u) 2>/dev/null || true) >"$work/owners"
awk 'NR == FNR { path = $NF; sub(/:.*/, ""); if (!(path in owner)) owner[path] = $0; next }
     { package = ($2 in owner) ? owner[$2] : owner[$3]; if (package != "") print $1, package }' \
    "$work/owners" "$work/linked" >"$tree/libraries"

tar --sort=name --owner=0 --group=0 --numeric-owner -C "$work" -czf "$work/payload.tar.gz" kelvaro
size=$(stat -c %s "$work/payload.tar.gz")
sha=$(sha256sum "$work/payload.tar.gz" | cut -d' ' -f1)

# The header states its own length; the number is padded to a fixed width so
# that writing it in does not change that length.
header() {
    sed "s/@VERSION@/$version/g; s/@SIZE@/$size/; s/@SHA256@/$sha/; s/@OFFSET@/$(printf '%-12s' "$1")/" \
        "$here/stub.sh"
}
offset=$(header 0 | wc -c)
header "$offset" >"$work/installer"
[ "$(stat -c %s "$work/installer")" -eq "$offset" ]
cat "$work/payload.tar.gz" >>"$work/installer"
chmod 0755 "$work/installer"
if [ -n "$sign_tool" ]; then
    "$sign_tool" sign "$secret_key" "$work/installer" >/dev/null
fi
mv -f "$work/installer" "$output"
echo "built $output${sign_tool:+ (signed)}"
