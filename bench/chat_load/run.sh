#!/bin/sh
# Loopback chat load run: starts kelvaro-server on a free port with a throwaway database
# and neither the chat rate limit nor the connection shares of an account or address,
# runs the chat load tool against it and stops the server. Every sender reads every
# message, and a sender thread the machine sets aside for a moment falls thousands of
# messages behind: the backlog a connection may leave unread is raised so that the run
# measures the server, not the scheduler.
#
#   bench/chat_load/run.sh BUILD_DIR [LISTENERS] [SENDERS]
set -eu
build=${1:?usage: run.sh BUILD_DIR [LISTENERS] [SENDERS]}
listeners=${2:-200}
senders=${3:-50}
load="$build/bench/chat_load/kelvaro_chat_load"
# Every socket is a descriptor here and in the server.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
sockets=$((listeners + senders + 10))
. "$(dirname "$0")/../start_server.sh"
start_server "$build" --chat-interval 0 --max-connections "$((sockets + 100))" \
    --chat-per-account "$sockets" --chat-per-address "$sockets" --chat-backlog 100000
"$load" --port "$port" --listeners "$listeners" --senders "$senders"
