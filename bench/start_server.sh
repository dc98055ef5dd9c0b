# Sourced by the load benchmarks: `start_server BUILD_DIR [SERVER OPTIONS...]`
# starts kelvaro-server on a free loopback port with a throwaway database and
# sets `port`; the server stops and its files go when the script exits.
start_server() {
    server="$1/server/kelvaro-server"
    shift
    work=$(mktemp -d)
    trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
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
