# Sourced by the load benchmarks: `start_server BUILD_DIR [SERVER OPTIONS...]`
# starts kelvaro-server on a free loopback port with a throwaway database and
# sets `port`; the server stops and its files go when the script exits. With
# SEED_PLAYERS=N in the environment the database holds N players before it starts.
start_server() {
    build_dir="$1"
    server="$build_dir/server/kelvaro-server"
    shift
    work=$(mktemp -d)
    trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
    if [ "${SEED_PLAYERS:-0}" -gt 0 ]; then
        "$build_dir/bench/server_load/kelvaro_seed_players" "$work/server.db" "$SEED_PLAYERS"
    fi
    "$server" --port 0 --db "$work/server.db" --releases "$work/releases" \
        --log-level warn "$@" >"$work/out" &
    pid=$!
    port=
    for _ in $(seq 1 100); do
        port=$(sed -n 's/^kelvaro-server listening on .*:\([0-9]*\)$/\1/p' "$work/out")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "server did not start" >&2; exit 1; }
}
