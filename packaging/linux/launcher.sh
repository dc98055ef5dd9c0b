#!/bin/sh
# Starts the live version of Kelvaro, the one the `current` link names. The
# installer links ~/.local/bin/kelvaro here.
#
# A version that ended before its interface loaded is not started again: the
# launcher notes each start in launches/pending, the client removes the note
# once its interface has loaded, and a note left by a version that has ended
# sends the player back to the previous version, tells the client to say so
# once, and marks the failed version as skipped so it is not downloaded again.
set -eu
case ${XDG_DATA_HOME:-} in /*) data_home=$XDG_DATA_HOME ;; *) data_home=$HOME/.local/share ;; esac
case ${XDG_CONFIG_HOME:-} in /*) config_home=$XDG_CONFIG_HOME ;; *) config_home=$HOME/.config ;; esac
case ${XDG_STATE_HOME:-} in /*) state_home=$XDG_STATE_HOME ;; *) state_home=$HOME/.local/state ;; esac
root=$data_home/kelvaro
launches=$root/launches

linked_version() {
    target=$(readlink "$root/$1" 2>/dev/null) || return 0
    basename "$target"
}

current=$(linked_version current)
if [ -f "$launches/pending" ]; then
    read -r pending_version pending_pid <"$launches/pending" || true
    previous=$(linked_version previous)
    still_running=no
    if [ -n "${pending_pid:-}" ] && kill -0 "$pending_pid" 2>/dev/null &&
        [ "$(basename "$(readlink "/proc/$pending_pid/exe" 2>/dev/null)")" = kelvaro ]; then
        still_running=yes
    fi
    if [ "$still_running" = no ] && [ "${pending_version:-}" = "$current" ] && [ -n "$previous" ] &&
        [ "$previous" != "$current" ] && [ -x "$root/versions/$previous/bin/kelvaro" ]; then
        ln -sfn "versions/$previous" "$root/current.new"
        mv -T "$root/current.new" "$root/current"
        mkdir -p "$config_home/kelvaro"
        grep -qxF "$current" "$config_home/kelvaro/skipped-versions" 2>/dev/null ||
            printf '%s\n' "$current" >>"$config_home/kelvaro/skipped-versions"
        printf '%s %s\n' "$current" "$previous" >"$launches/rolled-back.new"
        mv -f "$launches/rolled-back.new" "$launches/rolled-back"
        mkdir -p "$state_home/kelvaro"
        printf '%s [launcher] Kelvaro %s ended before its interface loaded; went back to %s\n' \
            "$(date '+%Y-%m-%d %H:%M:%S')" "$current" "$previous" >>"$state_home/kelvaro/installer.log"
        current=$previous
    fi
fi
if [ -z "$current" ]; then
    echo "Kelvaro is not installed for this user (no $root/current); install it again." >&2
    exit 1
fi
# Asking for the version or the help opens no window, so it is no start to watch.
for arg in "$@"; do
    case $arg in --version | --help | -h) exec "$root/versions/$current/bin/kelvaro" "$@" ;; esac
done
# A second start while Kelvaro runs only hands over to the running copy, so
# it is not a start to watch.
for process in /proc/[0-9]*; do
    case $(readlink "$process/exe" 2>/dev/null) in
        "$root"/versions/*/bin/kelvaro) exec "$root/versions/$current/bin/kelvaro" "$@" ;;
    esac
done
mkdir -p "$launches"
printf '%s %s\n' "$current" "$$" >"$launches/pending.new"
mv -f "$launches/pending.new" "$launches/pending"
exec "$root/versions/$current/bin/kelvaro" "$@"
