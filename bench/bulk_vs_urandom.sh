#!/usr/bin/env bash
# Times korimbo-cli's bulk output against reading as many bytes of random
# data from the kernel, side by side in one run: the commands take turns, and
# the median of each is compared.
#   korimbo-cli -n COUNT > /dev/null       (20 characters and a line end each)
#   head -c BYTES /dev/urandom > /dev/null
#   openssl rand BYTES > /dev/null
# The target: korimbo-cli at least half the pace of head -c (ratio of the
# medians, korimbo-cli's over head's, at most 2).
#
#   bench/bulk_vs_urandom.sh [path/to/korimbo-cli] [count] [runs]
#
# Without a path it builds korimbo-cli (Release, no Qt) in build/bench-cli.
# Runs in an empty directory, so that korimbo-cli uses its defaults (128 bits
# over 95 characters: 20 characters). Exits with 1 when the target is missed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# shellcheck source=bench/common.sh
. "$root/bench/common.sh"
korimbo_cli_to_time "${1:-}"
count=${2:-1000000}
runs=${3:-15}
bytes=$((count * 21))
have_openssl=0
command -v openssl >/dev/null && have_openssl=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Seconds one command takes, its output and messages thrown away.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.6f\n", ns / 1e9 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/cli" ; : >"$work/head" ; : >"$work/openssl"
for _ in $(seq "$runs"); do
  seconds "$cli" -n "$count" >>"$work/cli"
  seconds head -c "$bytes" /dev/urandom >>"$work/head"
  [ $have_openssl -eq 1 ] && seconds openssl rand "$bytes" >>"$work/openssl"
done

cli_median=$(median <"$work/cli")
head_median=$(median <"$work/head")
rate() { awk -v s="$1" -v b="$bytes" 'BEGIN { printf "%.1f", b / s / 1e6 }'; }
printf '%-40s %10s %10s\n' "command ($count passwords, $bytes bytes)" "median s" "MB/s"
printf '%-40s %10.4f %10s\n' "korimbo-cli -n $count" "$cli_median" "$(rate "$cli_median")"
printf '%-40s %10.4f %10s\n' "head -c $bytes /dev/urandom" "$head_median" "$(rate "$head_median")"
if [ $have_openssl -eq 1 ]; then
  openssl_median=$(median <"$work/openssl")
  printf '%-40s %10.4f %10s\n' "openssl rand $bytes" "$openssl_median" "$(rate "$openssl_median")"
fi
ratio=$(awk -v k="$cli_median" -v h="$head_median" 'BEGIN { printf "%.2f", k / h }')
echo "korimbo-cli / head -c: $ratio (target: at most 2)"
awk -v r="$ratio" 'BEGIN { exit (r <= 2) ? 0 : 1 }'
