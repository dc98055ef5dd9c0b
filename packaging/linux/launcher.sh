#!/bin/sh
# Starts the live version of Kelvaro, the one the `current` link names. The
# installer links ~/.local/bin/kelvaro here.
set -eu
case ${XDG_DATA_HOME:-} in /*) data_home=$XDG_DATA_HOME ;; *) data_home=$HOME/.local/share ;; esac
exec "$data_home/kelvaro/current/bin/kelvaro" "$@"
