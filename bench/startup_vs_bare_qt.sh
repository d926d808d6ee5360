#!/usr/bin/env bash
# Times the window program's start against a bare Qt 6 window showing one
# label, side by side under one X server (xvfb-run -a picks a free display):
# the time from the start of the process to the window's first map and to its
# first paint, as both programs report them through KORIMBO_STARTUP_TRACE.
# The bare window runs twice over: at the label's own size, and at the size of
# korimbo's window, so that it fills and uploads as many pixels. All run in
# turn, the given number of times each (default 40), in an empty directory,
# so that korimbo starts with its defaults; the medians and their ratios are
# printed (korimbo's over the bare window's; target: at most 1.15). Exits
# with 1 when a target against the label-sized window is missed.
#
#   bench/startup_vs_bare_qt.sh [build-dir] [runs]
#
# Without a build directory it builds both (Release) in build/bench-startup.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/common.sh
. "$root/bench/common.sh"
build=${1:-}
runs=${2:-40}
if [ -z "$build" ]; then
  build="$root/build/bench-startup"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORIMBO_TESTS=OFF >/dev/null
  cmake --build "$build" --target korimbo korimbo_bare_qt_window >/dev/null
fi
build=$(realpath "$build")
korimbo="$build/app/korimbo"
bare="$build/bench/korimbo_bare_qt_window"
for program in "$korimbo" "$bare"; do
  [ -x "$program" ] || { echo "not built: $program" >&2; exit 2; }
done
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian: xvfb, xauth)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir -m 700 runtime

export KORIMBO_BARE="$bare" KORIMBO_PROGRAM="$korimbo" RUNS="$runs" XDG_RUNTIME_DIR="$work/runtime"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  trace() { KORIMBO_STARTUP_TRACE=$EPOCHREALTIME "$@" 2>&1 | grep "^mapped"; }
  # One start of each first, so that all meet warm caches; korimbo tells its
  # size.
  trace "$KORIMBO_BARE" >/dev/null
  size=$(trace "$KORIMBO_PROGRAM" | sed "s/.*size //")
  for ((i = 0; i < RUNS; ++i)); do
    echo "bare $(trace "$KORIMBO_BARE")"
    echo "sized $(trace "$KORIMBO_BARE" "$size")"
    echo "korimbo $(trace "$KORIMBO_PROGRAM")"
  done' > times.txt

awk "$median_awk"'
  { map[$1, ++n[$1]] = $3; paint[$1, n[$1]] = $5 }
  END {
    bm = median(map, "bare", n["bare"]); km = median(map, "korimbo", n["korimbo"])
    bp = median(paint, "bare", n["bare"]); kp = median(paint, "korimbo", n["korimbo"])
    sm = median(map, "sized", n["sized"]); sp = median(paint, "sized", n["sized"])
    printf "runs: %d each\n", n["bare"]
    printf "first map:   bare Qt %.1f ms, korimbo %.1f ms, ratio %.2f (target <= 1.15: %s)\n", bm / 1000, km / 1000, km / bm, km / bm <= 1.15 ? "met" : "MISSED"
    printf "first paint: bare Qt %.1f ms, korimbo %.1f ms, ratio %.2f (target <= 1.15: %s)\n", bp / 1000, kp / 1000, kp / bp, kp / bp <= 1.15 ? "met" : "MISSED"
    printf "against a bare window of korimbo'"'"'s size: first map %.1f ms, ratio %.2f; first paint %.1f ms, ratio %.2f\n", sm / 1000, km / sm, sp / 1000, kp / sp
    exit (km / bm <= 1.15 && kp / bp <= 1.15) ? 0 : 1
  }' times.txt
