#!/usr/bin/env bash
# The per-user installer on stand-in clients: it installs, upgrades and keeps
# one previous version; refuses downgrades, missing libraries and damaged
# files without changing anything; survives SIGKILL at every step; uninstalls
# and keeps the player's data.
# The launcher takes the player back from a version that cannot start.
#   installer_test.sh SOURCE_DIR FAKE_CLIENT FAKE_CLIENT_NEEDING_LIBRARY LIBRARY_DIR SIGN_TOOL BROKEN_CLIENT
set -euo pipefail
source_dir=$1 fake_client=$2 needy_client=$3 library_dir=$4 sign_tool=$5 broken_client=$6
make_run=$source_dir/packaging/linux/make_run.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-installer-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
mkdir -p "$TMPDIR"
unset XDG_DATA_HOME XDG_STATE_HOME XDG_CONFIG_HOME XDG_CACHE_HOME

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
expect_eq() { [ "$2" = "$3" ] || fail "$1: expected '$3', got '$2'"; }
expect_unchanged() {
    local now
    now=$(snapshot)
    [ "$now" = "$2" ] || fail "$1: $(diff <(echo "$2") <(echo "$now") | head -n 20)"
}
expect_contains() { [[ $2 == *"$3"* ]] || fail "$1: expected to contain '$3', got: $2"; }

"$sign_tool" keygen "$work/secret.hex" "$work/public.hex" >/dev/null

# Installers of stand-in clients; the signature is appended like any release's.
build() {
    local version=$1 client=$2
    sh "$make_run" "$version" "$client" "$source_dir" "$work/kelvaro-$version.run" \
        "$sign_tool" "$work/secret.hex" >/dev/null
}
build 1.0.0 "$fake_client"
build 2.0.0 "$fake_client"
build 3.0.0 "$fake_client"
# The build machine has the library and knows its package (a stand-in for
# dpkg's database); the player's machine will not have it.
mkdir -p "$work/fake-dpkg"
cat >"$work/fake-dpkg/dpkg" <<'SH'
#!/bin/sh
# dpkg -S PATH...: the test library is answered here, the rest by the real database.
shift
rest=
for path; do
    case $path in
    */libkelvaro-test-missing.so.1) echo "kelvaro-test-missing1:amd64: $path" ;;
    *) rest="$rest $path" ;;
    esac
done
[ -z "$rest" ] || exec /usr/bin/dpkg -S $rest
SH
chmod +x "$work/fake-dpkg/dpkg"
PATH=$work/fake-dpkg:$PATH LD_LIBRARY_PATH=$library_dir build 4.0.0 "$needy_client"
build 5.0.0 "$broken_client"

home_number=0
fresh_home() {
    home_number=$((home_number + 1))
    export HOME=$work/home-$home_number
    mkdir -p "$HOME"
}
install() { sh "$work/kelvaro-$1.run" "${@:2}"; }
started() { "$HOME/.local/bin/kelvaro" 2>&1 || true; }
root() { echo "$HOME/.local/share/kelvaro"; }
link_of() { basename "$(readlink "$(root)/$1")"; }
versions() { (cd "$(root)/versions" && ls -A | tr '\n' ' '); }
# Everything the installer owns, to show that a refusal changed nothing.
snapshot() {
    (cd "$HOME" && find . -path ./.local/state -prune -o -printf '%p %y %l %s\n' | sort)
}

# --- install, upgrade, keep one previous version; the signed file runs as it is
fresh_home
"$sign_tool" verify "$work/public.hex" "$work/kelvaro-1.0.0.run" >/dev/null ||
    fail "the installer carries a valid signature"
install 1.0.0 >/dev/null || fail "first install"
expect_eq "first install starts" "$(started)" "started 1.0.0"
entry=$HOME/.local/share/applications/kelvaro.desktop
expect_contains "menu entry starts the launcher" "$(cat "$entry")" "Exec=$HOME/.local/bin/kelvaro"
for size in 16 32 48 256; do
    [ -s "$HOME/.local/share/icons/hicolor/${size}x$size/apps/kelvaro.png" ] || fail "icon $size"
done
[ -s "$HOME/.local/share/metainfo/com.kelvaro.Kelvaro.metainfo.xml" ] || fail "metainfo"
install 2.0.0 >/dev/null || fail "upgrade to 2.0.0"
expect_eq "upgrade starts" "$(started)" "started 2.0.0"
expect_eq "previous after one upgrade" "$(link_of previous)" "1.0.0"
install 3.0.0 >/dev/null || fail "upgrade to 3.0.0"
expect_eq "versions kept" "$(versions)" "2.0.0 3.0.0 "
expect_eq "previous after two upgrades" "$(link_of previous)" "2.0.0"
expect_contains "the log tells" "$(cat "$HOME/.local/state/kelvaro/installer.log")" \
    "Removed the older version 1.0.0"
install 3.0.0 >/dev/null || fail "the same version again"
expect_eq "the same version again changes nothing" "$(versions)" "2.0.0 3.0.0 "

# --- refusals change nothing
before=$(snapshot)
status=0
out=$(install 2.0.0 2>&1) || status=$?
expect_eq "downgrade refused" "$status" 3
expect_contains "downgrade message" "$out" "Kelvaro 3.0.0 is installed, which is newer than 2.0.0. Nothing was changed."
expect_contains "downgrade message" "$out" "--allow-downgrade"
expect_unchanged "downgrade refusal changes nothing" "$before"

status=0
out=$(install 4.0.0 2>&1) || status=$?
expect_eq "missing library refused" "$status" 4
expect_contains "missing library named" "$out" "needs libraries this system lacks: libkelvaro-test-missing.so.1"
expect_contains "its install line" "$out" "  sudo apt-get install kelvaro-test-missing1"
expect_unchanged "missing library changes nothing" "$before"

cp "$work/kelvaro-3.0.0.run" "$work/damaged.run"
size=$(stat -c %s "$work/damaged.run")
# One byte of the payload changed to another value (a fixed value would be no
# change at all whenever the payload already held it there).
byte=$(tail -c 200 "$work/damaged.run" | head -c 1 | od -An -tu1)
# shellcheck disable=SC2059 # the format is the octal escape of the new byte
printf "\\$(printf %o $(((byte + 1) % 256)))" |
    dd of="$work/damaged.run" bs=1 seek=$((size - 200)) conv=notrunc status=none
status=0
out=$(sh "$work/damaged.run" 2>&1) || status=$?
expect_eq "damaged file refused" "$status" 6
expect_contains "damaged message" "$out" "damaged"
expect_unchanged "damaged file changes nothing" "$before"

install 2.0.0 --allow-downgrade >/dev/null || fail "an asked-for downgrade"
expect_eq "asked-for downgrade starts" "$(started)" "started 2.0.0"
expect_eq "asked-for downgrade keeps the newer one" "$(link_of previous)" "3.0.0"

# --- SIGKILL at each step: a version always starts, and installing again completes
# step            version that starts after the kill
kill_points="
copied          2.0.0
checked         2.0.0
named           2.0.0
switched        3.0.0
menu-entry      3.0.0
cleanup         3.0.0
"
while read -r point expected; do
    [ -n "$point" ] || continue
    fresh_home
    install 1.0.0 >/dev/null && install 2.0.0 >/dev/null
    KELVARO_INSTALLER_STOP_AT=$point setsid sh "$work/kelvaro-3.0.0.run" >/dev/null 2>&1 &
    group=$!
    stopped=no
    for _ in $(seq 300); do
        if ps -eo pgid=,stat= | awk -v g="$group" '$1 == g && $2 ~ /T/ { found = 1 } END { exit !found }'; then
            stopped=yes
            break
        fi
        sleep 0.1
    done
    expect_eq "installer reached $point" "$stopped" yes
    kill -KILL -- "-$group" 2>/dev/null || true
    wait "$group" 2>/dev/null || true
    expect_eq "killed at $point" "$(started)" "started $expected"
    install 3.0.0 >/dev/null || fail "installing again after a kill at $point"
    expect_eq "installed again after a kill at $point" "$(started)" "started 3.0.0"
    expect_eq "nothing left over after a kill at $point" "$(versions)" "2.0.0 3.0.0 "
done <<<"$kill_points"

# --- under /SILENT the new version starts once the client that ran the installer has exited
fresh_home
install 1.0.0 >/dev/null
export FAKE_CLIENT_LOG=$HOME/starts
(
    sh "$work/kelvaro-2.0.0.run" /SILENT >/dev/null &
    sleep 3
    echo "client exited" >>"$FAKE_CLIENT_LOG"
) &
wait $!
for _ in $(seq 300); do
    grep -q started "$FAKE_CLIENT_LOG" 2>/dev/null && break
    sleep 0.1
done
expect_eq "the new version starts after the client exits" "$(cat "$FAKE_CLIENT_LOG")" "client exited
started 2.0.0"
unset FAKE_CLIENT_LOG

# --- a version that ends before its interface loads is rolled back at the next start
fresh_home
install 1.0.0 >/dev/null && install 2.0.0 >/dev/null
expect_eq "a good start" "$(started)" "started 2.0.0"
expect_eq "a good start is not rolled back" "$(started)" "started 2.0.0"
"$HOME/.local/bin/kelvaro" --version >/dev/null
expect_eq "asking for the version is no failed start" "$(started)" "started 2.0.0"
install 5.0.0 >/dev/null || fail "installing the broken version"
expect_eq "the broken version shows nothing" "$(started)" ""
expect_eq "the next start goes back" "$(started)" "started 2.0.0"
expect_eq "current names the previous version" "$(link_of current)" "2.0.0"
expect_eq "the client is told once" "$(cat "$(root)/launches/rolled-back")" "5.0.0 2.0.0"
expect_eq "the failed version is skipped" "$(cat "$HOME/.config/kelvaro/skipped-versions")" "5.0.0"
expect_eq "and stays back" "$(started)" "started 2.0.0"

# --- uninstall keeps the player's data
mkdir -p "$(root)/webview" && echo saved >"$(root)/webview/state"
out=$(install 3.0.0 --uninstall) || fail "uninstall"
expect_contains "uninstall says what it keeps" "$out" "Kept your player data"
[ ! -e "$HOME/.local/bin/kelvaro" ] || fail "the launcher is removed"
[ ! -e "$HOME/.local/share/applications/kelvaro.desktop" ] || fail "the menu entry is removed"
[ ! -e "$(root)/versions" ] && [ ! -L "$(root)/current" ] || fail "the versions are removed"
expect_eq "the player's data stays" "$(cat "$(root)/webview/state")" saved

[ "$failures" -eq 0 ]
