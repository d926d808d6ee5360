#!/usr/bin/env bash
# Times the window's start with the heaviest rules (1,246 characters, every
# minimum at 5, the space rule and the every-set rule with the space, at most
# 5 of one character in a row) against its start with the defaults, side by
# side under one X server: the two take turns, and the medians of their first
# map and first paint are compared (target: heavy over defaults at most
# 1.15). The count behind the entropy after the rules, which the heavy rules
# make long, must not hold the window up.
#
#   bench/heavy_rules_vs_defaults.sh [build-dir] [runs]
#
# Without a build directory it builds korimbo (Release) in build/bench-startup.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=bench/common.sh
. "$root/bench/common.sh"
build=${1:-}
runs=${2:-30}
if [ -z "$build" ]; then
  build="$root/build/bench-startup"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORIMBO_TESTS=OFF >/dev/null
  cmake --build "$build" --target korimbo >/dev/null
fi
korimbo="$(realpath "$build")/app/korimbo"
[ -x "$korimbo" ] || { echo "not built: $korimbo" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian: xvfb, xauth)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime" "$work/defaults" "$work/heavy"
cat > "$work/heavy/Korimbo.ini" <<'INI'
[Options]
NoStartEndInSpace=1
[CharacterSets]
UseSpace=1
ForceCharFromEachSelectedCharSet=1
MinimumUppercase=5
MinimumLowercase=5
MinimumNumbers=5
MinimumPunctuation=5
MaximumConsecutive=5
[Generate]
TargetPasswordByLength=1
PasswordLength=1246
INI
cp "$work/heavy/Korimbo.ini" "$work/heavy/Korimbo.ini.orig"

export KORIMBO_PROGRAM="$korimbo" RUNS="$runs" XDG_RUNTIME_DIR="$work/runtime" WORK="$work"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  trace() { (cd "$WORK/$1" && KORIMBO_STARTUP_TRACE=$EPOCHREALTIME "$KORIMBO_PROGRAM" 2>&1 | grep "^mapped"); }
  trace defaults >/dev/null
  trace heavy >/dev/null
  for ((i = 0; i < RUNS; ++i)); do
    echo "defaults $(trace defaults)"
    echo "heavy $(trace heavy)"
  done' > "$work/times.txt"

awk "$median_awk"'
  { map[$1, ++n[$1]] = $3; paint[$1, n[$1]] = $5 }
  END {
    dm = median(map, "defaults", n["defaults"]); hm = median(map, "heavy", n["heavy"])
    dp = median(paint, "defaults", n["defaults"]); hp = median(paint, "heavy", n["heavy"])
    printf "runs: %d each\n", n["defaults"]
    printf "first map:   defaults %.1f ms, heaviest rules %.1f ms, ratio %.2f\n", dm / 1000, hm / 1000, hm / dm
    printf "first paint: defaults %.1f ms, heaviest rules %.1f ms, ratio %.2f (target <= 1.15: %s)\n", dp / 1000, hp / 1000, hp / dp, hp / dp <= 1.15 ? "met" : "MISSED"
    exit (hp / dp <= 1.15) ? 0 : 1
  }' "$work/times.txt"
