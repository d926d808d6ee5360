#!/usr/bin/env bash
# Runs a command on an X server of its own:
#   tests/support/x-session.sh [-s "Xvfb arguments"] COMMAND [ARGUMENT...]
# Xvfb chooses a free display itself (-displayfd) and says which, so X tests
# that run side by side, or beside other X servers on the machine, never
# pick the same display; xvfb-run -a looks for a free one before its server
# takes it, and two runs starting together can end up on one.
set -euo pipefail
server_args=(-screen 0 1280x1024x24)
if [ "${1:-}" = -s ]; then
    read -r -a server_args <<<"$2"
    shift 2
fi
work=$(mktemp -d)
server=
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 143" TERM INT
mkfifo "$work/display"
Xvfb -displayfd 3 -nolisten tcp "${server_args[@]}" 3>"$work/display" 2>"$work/server.log" &
server=$!
# The number comes once the server takes connections; nothing comes when
# it fails to start.
display=
read -r -t 30 display <"$work/display" || true
if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
exit "$status"
