#!/bin/sh
# Installs the Kelvaro version this file sits beside for the current user,
# without root:
#   $XDG_DATA_HOME/kelvaro/versions/{version}/   the client and its files
#   $XDG_DATA_HOME/kelvaro/current, previous      links naming the live and the fallback version
#   ~/.local/bin/kelvaro                          the stable launcher
#   $XDG_DATA_HOME/applications, icons, metainfo  the desktop's menu entry
# A new version is copied and checked completely before one rename of the
# `current` link makes it live, so an installation stopped at any moment
# leaves the version that was live starting as before.
set -eu

usage() {
    cat <<USAGE
Usage: sh kelvaro-VERSION-linux-x86_64.run [OPTION]
Installs Kelvaro for you alone (no root needed) and adds it to the desktop's menu.
  --silent, /SILENT   no questions; wait for the running client to exit, then start the new version
  --allow-downgrade   install even though a newer version is installed
  --uninstall         remove Kelvaro (your player data is kept)
  --help              show this text
USAGE
}

here=$(cd "$(dirname "$0")" && pwd)
version=$(cat "$here/VERSION")

# The same folders the client uses: an XDG variable counts when it is absolute.
xdg() { case ${1:-} in /*) printf '%s' "$1" ;; *) printf '%s' "$HOME/$2" ;; esac; }
data_home=$(xdg "${XDG_DATA_HOME:-}" .local/share)
state_home=$(xdg "${XDG_STATE_HOME:-}" .local/state)
config_home=$(xdg "${XDG_CONFIG_HOME:-}" .config)
root=$data_home/kelvaro
versions=$root/versions
launcher=$HOME/.local/bin/kelvaro
desktop_entry=$data_home/applications/kelvaro.desktop
metainfo=$data_home/metainfo/com.kelvaro.Kelvaro.metainfo.xml
icon_sizes="16 32 48 256"
log=$state_home/kelvaro/installer.log

silent=no allow_downgrade=no uninstall=no
for arg in "$@"; do
    case $arg in
        /SILENT | --silent) silent=yes ;;
        --allow-downgrade) allow_downgrade=yes ;;
        --uninstall) uninstall=yes ;;
        -h | --help) usage; exit 0 ;;
        *) echo "Kelvaro installer: unknown option: $arg" >&2; usage >&2; exit 2 ;;
    esac
done

mkdir -p "$state_home/kelvaro"
say() {
    printf '%s\n' "$*"
    printf '%s [%s] %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$version" "$*" >>"$log"
}
fail() {
    code=$1
    shift
    for line in "$@"; do printf '%s\n' "$line" >&2; done
    for line in "$@"; do printf '%s [%s] %s\n' "$(date '+%Y-%m-%d %H:%M:%S')" "$version" "$line" >>"$log"; done
    exit "$code"
}

# Tests stop the installer at these named steps to kill it there.
checkpoint() { [ "${KELVARO_INSTALLER_STOP_AT:-}" != "$1" ] || kill -STOP $$; }

# -1, 0 or 1 as x.y.z version $1 is older than, equal to or newer than $2.
compare_versions() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        split(a, x, "."); split(b, y, ".")
        for (i = 1; i <= 3; i++) {
            if (x[i] + 0 > y[i] + 0) { print 1; exit }
            if (x[i] + 0 < y[i] + 0) { print -1; exit }
        }
        print 0
    }'
}

# The version a link of $root names, or nothing.
linked_version() {
    target=$(readlink "$root/$1" 2>/dev/null) || return 0
    basename "$target"
}

# Replaces $2 by a new link to $1 with one rename(2).
switch_link() {
    ln -sfn "$1" "$2.new"
    mv -T "$2.new" "$2"
}

# Copies $1 to $2 through a temporary name, so $2 is always whole.
place_file() {
    mkdir -p "$(dirname "$2")"
    cp "$1" "$2.new"
    mv -f "$2.new" "$2"
}

uninstall() {
    say "Removing Kelvaro"
    if [ -L "$launcher" ] && [ "$(readlink "$launcher")" = "$root/current/launcher" ]; then
        rm -f "$launcher"
    fi
    rm -f "$desktop_entry" "$metainfo"
    for size in $icon_sizes; do
        rm -f "$data_home/icons/hicolor/${size}x$size/apps/kelvaro.png"
    done
    rm -rf "$versions" "$root/current" "$root/previous" "$root/current.new" "$root/previous.new" \
        "$root/launches" "$root/.install.lock"
    say "Kelvaro is removed. Kept your player data: $root (the interface's saved state),"
    say "$config_home/kelvaro (settings), $state_home/kelvaro (logs) and the session in your keyring."
    say "Delete those folders too to forget everything."
}

if [ "$uninstall" = yes ]; then
    uninstall
    exit 0
fi

mkdir -p "$versions"
# One installation at a time: a second one waits for the first.
exec 9>"$root/.install.lock"
flock -w 120 9 || fail 5 "Another Kelvaro installation is still running; nothing was changed."

installed=$(linked_version current)
say "Installing Kelvaro $version${installed:+ over $installed}"

# A replayed older installer, validly signed, must not take a player back.
if [ -n "$installed" ] && [ "$(compare_versions "$version" "$installed")" = -1 ] &&
    [ "$allow_downgrade" = no ]; then
    fail 3 "Kelvaro $installed is installed, which is newer than $version. Nothing was changed." \
        "To go back to $version anyway, run this installer again with --allow-downgrade."
fi

# Every library the client needs must be present before it becomes live.
if ! libraries=$(LC_ALL=C ldd "$here/bin/kelvaro" 2>&1); then
    fail 4 "Cannot read which libraries Kelvaro $version needs: $libraries" "Nothing was changed."
fi
missing=$(printf '%s\n' "$libraries" | awk '/=> not found/ { print $1 }')
if [ -n "$missing" ]; then
    packages=$(for soname in $missing; do
        awk -v s="$soname" '$1 == s { print $2; exit }' "$here/libraries"
    done | sort -u | tr '\n' ' ')
    if [ -n "$packages" ]; then
        fail 4 "Kelvaro $version needs libraries this system lacks: $(echo $missing)" \
            "Install them with:" "  sudo apt-get install ${packages% }" "Nothing was changed."
    fi
    fail 4 "Kelvaro $version needs libraries this system lacks: $(echo $missing)" \
        "Install the packages of your distribution that provide them. Nothing was changed."
fi

if [ "$installed" != "$version" ]; then
    # Copy into a private name, check the copy, then give it its version's name.
    staging=$(mktemp -d "$versions/.incoming-$version.XXXXXX")
    trap 'rm -rf "$staging"' EXIT
    cp -R "$here/bin" "$here/share" "$here/launcher" "$here/install.sh" "$here/libraries" \
        "$here/VERSION" "$staging/"
    checkpoint copied
    (cd "$here" && find bin share launcher install.sh libraries VERSION -type f) | while read -r file; do
        cmp -s "$here/$file" "$staging/$file" || fail 6 "The copy of $file is damaged; nothing was changed."
    done
    chmod 0755 "$staging/bin/kelvaro" "$staging/launcher"
    "$staging/bin/kelvaro" --version >/dev/null 2>&1 ||
        fail 6 "Kelvaro $version does not run here ($staging/bin/kelvaro --version failed); nothing was changed."
    checkpoint checked
    if [ -e "$versions/$version" ]; then
        # A copy of this version left from before (not the live one) is replaced whole.
        mv -T "$versions/$version" "$staging.old"
    fi
    mv -T "$staging" "$versions/$version"
    rm -rf "$staging.old"
    trap - EXIT
    checkpoint named

    # The version that was live becomes the one to go back to before the
    # switch, so that no moment leaves it unnamed and open to the clean-up.
    if [ -n "$installed" ]; then
        switch_link "versions/$installed" "$root/previous"
    fi
    switch_link "versions/$version" "$root/current"
    say "Kelvaro $version is now the live version${installed:+; kept $installed to go back to}"
    checkpoint switched
else
    say "Kelvaro $version is already installed"
fi

# The launcher and the menu entry do not change between versions; each file is
# replaced whole.
mkdir -p "$(dirname "$launcher")"
if [ ! -L "$launcher" ] || [ "$(readlink "$launcher")" != "$root/current/launcher" ]; then
    [ ! -e "$launcher" ] || [ -L "$launcher" ] ||
        fail 7 "$launcher exists and is not Kelvaro's launcher; move it away and install again."
    ln -sfn "$root/current/launcher" "$launcher.new"
    mv -T "$launcher.new" "$launcher"
fi
checkpoint menu-entry
mkdir -p "$(dirname "$desktop_entry")"
sed "s|^Exec=.*|Exec=$launcher|" "$here/share/applications/kelvaro.desktop" >"$desktop_entry.new"
mv -f "$desktop_entry.new" "$desktop_entry"
place_file "$here/share/metainfo/com.kelvaro.Kelvaro.metainfo.xml" "$metainfo"
for size in $icon_sizes; do
    place_file "$here/share/icons/hicolor/${size}x$size/apps/kelvaro.png" \
        "$data_home/icons/hicolor/${size}x$size/apps/kelvaro.png"
done
command -v update-desktop-database >/dev/null && update-desktop-database -q "$data_home/applications" 2>/dev/null || true

# Keep the live version and the one before it; older ones and the leftovers of
# stopped installations go.
keep_current=$(linked_version current)
keep_previous=$(linked_version previous)
for dir in "$versions"/* "$versions"/.incoming-*; do
    [ -e "$dir" ] || continue
    name=$(basename "$dir")
    if [ "$name" != "$keep_current" ] && [ "$name" != "$keep_previous" ]; then
        checkpoint cleanup
        rm -rf "$dir"
        case $name in .incoming-*) ;; *) say "Removed the older version $name" ;; esac
    fi
done
say "Installed Kelvaro $version. Start it from your desktop's menu or with $launcher"

if [ "$silent" = yes ]; then
    # The client that started us exits about two seconds after; the new version
    # starts once it has gone, since only one copy of Kelvaro runs at a time.
    parent=${KELVARO_INSTALLER_PARENT:-}
    if [ -n "$parent" ]; then
        waited=0
        while kill -0 "$parent" 2>/dev/null && [ "$waited" -lt 600 ]; do
            sleep 0.1
            waited=$((waited + 1))
        done
    fi
    say "Starting Kelvaro $version"
    exec 9>&-
    setsid "$launcher" >/dev/null 2>&1 </dev/null &
fi
