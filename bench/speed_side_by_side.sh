#!/usr/bin/env bash
# Every side-by-side figure of the README's speed section in one run, each
# against its peer, on a Release build with the benchmarks:
#   the exact count of the heaviest rules (korimbo_bench_rule_count)
#   the window's Generate with the heaviest rules beside the defaults, and
#   its display of an 8192-bit password beside a plain QPlainTextEdit
#   (korimbo_bench_report_display, offscreen)
#   the window's start with the heaviest rules beside the defaults
#   (heavy_rules_vs_defaults.sh, under Xvfb)
#   korimbo-cli -n 1000000 beside head -c /dev/urandom and openssl rand
#   (bulk_vs_urandom.sh)
#   one passphrase per process beside one password and xkcdpass
#   (side_by_side.py)
#   the conversion beside GMP's mpn_get_str (korimbo_bench_conversion)
#   the worst accepted request, its draws given up on early beside every
#   draw converted whole (korimbo_bench_generation)
#
#   bench/speed_side_by_side.sh [build-dir]     (default build/rel)
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$root/build/rel}")
cli="$build/cli/korimbo-cli"
aggregates=(--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
            --benchmark_report_aggregates_only=true)

echo "== the conversion beside mpn_get_str"
"$build/bench/korimbo_bench_conversion" --benchmark_filter='mpn_get_str|RandomDataToPassword' "${aggregates[@]}" \
  2>/dev/null | grep median
echo "== the worst accepted request: draws given up on early, and converted whole"
"$build/bench/korimbo_bench_generation" --benchmark_filter='WorstAccepted' "${aggregates[@]}" 2>/dev/null | grep median
echo "== the exact count"
"$build/bench/korimbo_bench_rule_count" "${aggregates[@]}" 2>/dev/null | grep median
echo "== the window: Generate, and the 8192-bit report"
"$build/bench/korimbo_bench_report_display" "${aggregates[@]}" 2>/dev/null | grep median
echo "== the window's start, heaviest rules beside the defaults"
"$root/bench/heavy_rules_vs_defaults.sh" "$build" 30
echo "== bulk output"
"$root/bench/bulk_vs_urandom.sh" "$cli" 1000000 11
echo "== one passphrase per process"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
args=("password=$cli" "passphrase=$cli --words=6")
command -v xkcdpass >/dev/null && args+=("xkcdpass=xkcdpass -n 6")
python3 "$root/bench/side_by_side.py" --runs 300 "${args[@]}"
