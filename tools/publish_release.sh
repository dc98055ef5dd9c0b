#!/usr/bin/env bash
# Publishes a signed release into a development server's releases folder:
# copies the installer, appends its signature and records it in manifest.json.
#   tools/publish_release.sh RELEASES_DIR SECRET_KEY_FILE VERSION INSTALLER [NOTES] [SIGN_TOOL]
set -euo pipefail
releases=$1 secret=$2 version=$3 installer=$4
notes=${5:-"Kelvaro $version"}
sign=${6:-"$(dirname "$0")/../build/tools/kelvaro-sign"}

case $version in
  *[!A-Za-z0-9.+_-]*|'') echo "publish: unusable version text: $version" >&2; exit 2 ;;
esac
mkdir -p "$releases"
file="kelvaro-$version-linux-x86_64.run"
cp "$installer" "$releases/$file.tmp"
if [ "$(tail -c 8 "$installer")" = KLVSIG01 ]; then
  # Signed when it was built (make package with KELVARO_SIGNING_KEY): it must be
  # this key's signature. The public key is the second half of the secret one.
  public=$(cut -c 65-128 "$secret")
  if ! "$sign" verify "$public" "$releases/$file.tmp" >/dev/null; then
    rm -f "$releases/$file.tmp"
    echo "publish: $installer is signed, but not with this key" >&2
    exit 2
  fi
else
  "$sign" sign "$secret" "$releases/$file.tmp"
fi
mv "$releases/$file.tmp" "$releases/$file"

node - "$releases/manifest.json" "$version" "$file" "$notes" <<'JS'
const fs = require('node:fs');
const [manifestPath, version, file, notes] = process.argv.slice(2);
let manifest = { releases: [] };
if (fs.existsSync(manifestPath)) manifest = JSON.parse(fs.readFileSync(manifestPath, 'utf8'));
manifest.releases = manifest.releases.filter((r) => r.version !== version);
manifest.releases.push({
  version,
  file,
  notes,
  release_date: new Date().toISOString().slice(0, 10),
  platform: 'linux',
  arch: 'x86_64',
});
fs.writeFileSync(`${manifestPath}.tmp`, JSON.stringify(manifest, null, 2) + '\n');
fs.renameSync(`${manifestPath}.tmp`, manifestPath);
JS
echo "published $version as $releases/$file"
