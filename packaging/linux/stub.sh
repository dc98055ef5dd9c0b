#!/bin/sh
# Kelvaro @VERSION@ for Linux x86_64: installs for the current user, no root needed.
#   sh kelvaro-@VERSION@-linux-x86_64.run [--silent] [--allow-downgrade] [--uninstall] [--help]
# After this header come the packed client and its install script (a gzip'd
# tar of a known size and checksum), then possibly the publisher's signature,
# which the client checks before it starts an update. Only the packed bytes are
# read here, so the signature never reaches tar.
set -eu
payload_offset=@OFFSET@
payload_size=@SIZE@
payload_sha256=@SHA256@

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP
tail -c "+$((payload_offset + 1))" "$0" | head -c "$payload_size" >"$work/payload.tar.gz"
if ! echo "$payload_sha256  $work/payload.tar.gz" | sha256sum -c --status; then
    echo "This Kelvaro installer is damaged (its contents do not match their checksum)." >&2
    echo "Download it again; nothing was changed." >&2
    exit 6
fi
tar -xzf "$work/payload.tar.gz" -C "$work"
rm -f "$work/payload.tar.gz"
status=0
KELVARO_INSTALLER_PARENT=$PPID sh "$work/kelvaro/install.sh" "$@" || status=$?
exit $status
