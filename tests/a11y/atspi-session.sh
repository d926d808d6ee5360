#!/usr/bin/env bash
# Runs the AT-SPI walk of the window program the way a screen reader meets
# it: a private X server, a private D-Bus session and the accessibility bus
# that at-spi-bus-launcher starts in it.
#   tests/a11y/atspi-session.sh path/to/korimbo
# Exits 77 (a skip for CTest) only when the accessibility bus cannot start.
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
launcher=/usr/libexec/at-spi-bus-launcher

skip() { echo "SKIPPED: $*" >&2; exit 77; }
[ -x "$launcher" ] || skip "no $launcher (Debian package at-spi2-core)"
command -v Xvfb >/dev/null || skip "no Xvfb (Debian package xvfb)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (Debian package dbus)"
# Debian's Python, which holds pyatspi, whatever python3 comes first on PATH.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip "no pyatspi (Debian package python3-pyatspi)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export KORIMBO_PROGRAM=$program LAUNCHER=$launcher WALK="$here/AtspiTree.py"
exec "$here/../support/x-session.sh" -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
  "$LAUNCHER" --launch-immediately &
  launcher=$!
  trap "kill $launcher 2>/dev/null" EXIT
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.2
  done
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null 2>&1 || { echo "SKIPPED: the accessibility bus did not start" >&2; exit 77; }
  timeout 100 /usr/bin/python3 "$WALK" "$KORIMBO_PROGRAM"
'
