#!/bin/sh
# The server's include graph points one way:
#  - the foundation (db/, content/, text/ and the files at the top of server/ that hold
#    no game) includes nothing from game/, ws/ or http/;
#  - game/ includes nothing from ws/ or http/, and no endpoint file's header (the route
#    lists that only app.cpp wires up);
#  - no two modules of game/ (a .cpp with its .hpp) include each other.
# Prints each offending include or loop and exits 1.
#   include_layers.sh SERVER_SOURCE_DIR
set -eu
cd "${1:?usage: include_layers.sh SERVER_SOURCE_DIR}"
status=0
fail() { echo "$1" >&2; status=1; }

includes() { sed -n 's/^#include "\([^"]*\)".*/\1/p' "$1"; }

for f in db/* content/*.?pp text/* api.hpp config.?pp json_body.?pp log.hpp query.?pp router.?pp work_pool.?pp; do
    for inc in $(includes "$f"); do
        case "$inc" in
            game/* | ws/* | http/* | app.hpp) fail "$f includes $inc: the foundation stands below the game" ;;
        esac
    done
done

endpoints="game/kingdom_api.hpp game/combat_api.hpp game/crafting_api.hpp game/inventory_api.hpp game/exp.hpp game/activity_api.hpp game/market.hpp"
for f in game/*; do
    for inc in $(includes "$f"); do
        case "$inc" in
            ws/* | http/* | app.hpp) fail "$f includes $inc: the game stands below the sockets" ;;
        esac
        for e in $endpoints; do
            [ "$inc" = "$e" ] && [ "$f" != "${e%.hpp}.cpp" ] && fail "$f includes $inc: an endpoint file is wired up by app.cpp alone"
        done
    done
done

# One edge per include between two different modules of game/; no pair both ways.
edges=$(for f in game/*; do
    from=$(basename "${f%.*}")
    for inc in $(includes "$f"); do
        case "$inc" in
            game/*) to=$(basename "${inc%.hpp}"); [ "$from" != "$to" ] && echo "$from $to" ;;
        esac
    done
done | sort -u)
echo "$edges" | while read -r from to; do
    if echo "$edges" | grep -qx "$to $from" && [ "$from" \< "$to" ]; then
        echo "game/ modules $from and $to include each other" >&2
        echo x
    fi
done | grep -q x && status=1
exit $status
