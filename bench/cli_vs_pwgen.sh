#!/usr/bin/env bash
# Times korimbo-cli against pwgen side by side in one run and prints both
# ratios (pwgen's mean time over korimbo-cli's; above 1 means korimbo-cli is
# faster):
#   one 20-character password per process   target: at least 1
#   10,000 passwords in one process         target: at least 20
#
#   bench/cli_vs_pwgen.sh [path/to/korimbo-cli]
#
# Without a path it builds korimbo-cli (Release, no Qt) in build/bench-cli.
# Installs pwgen and hyperfine when they are missing. Runs in an empty
# directory, so both programs use their defaults; korimbo-cli leaves out the
# space, so that both draw from the same 94 characters. Exits with 1 when a
# target is missed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

missing=()
command -v pwgen >/dev/null || missing+=(pwgen)
command -v hyperfine >/dev/null || missing+=(hyperfine)
if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# shellcheck source=bench/common.sh
. "$root/bench/common.sh"
korimbo_cli_to_time "${1:-}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Mean time in seconds of each command, in the order given.
means() {
  local csv="$work/times.csv"
  hyperfine --shell=none --style=basic --export-csv "$csv" "$@" >&2
  tail -n +2 "$csv" | cut -d, -f2
}

echo "== one password per process" >&2
mapfile -t single < <(means --warmup 50 --runs 1000 \
  "pwgen -s -y 20 1" "$cli -l 20 --no-space")
echo "== 10,000 passwords in one process" >&2
mapfile -t batch < <(means --warmup 5 --runs 100 \
  "pwgen -s -y 20 10000" "$cli -l 20 --no-space -n 10000")

ratio() { awk -v p="$1" -v k="$2" 'BEGIN { printf "%.2f", p / k }'; }
single_ratio=$(ratio "${single[0]}" "${single[1]}")
batch_ratio=$(ratio "${batch[0]}" "${batch[1]}")
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r >= t) ? "met" : "MISSED" }'; }

printf 'one password per process: pwgen %.3f ms, korimbo-cli %.3f ms, ratio %s (target >= 1: %s)\n' \
  "$(awk -v s="${single[0]}" 'BEGIN{print s*1000}')" "$(awk -v s="${single[1]}" 'BEGIN{print s*1000}')" \
  "$single_ratio" "$(verdict "$single_ratio" 1)"
printf '10,000 in one process:    pwgen %.3f ms, korimbo-cli %.3f ms, ratio %s (target >= 20: %s)\n' \
  "$(awk -v s="${batch[0]}" 'BEGIN{print s*1000}')" "$(awk -v s="${batch[1]}" 'BEGIN{print s*1000}')" \
  "$batch_ratio" "$(verdict "$batch_ratio" 20)"

[ "$(verdict "$single_ratio" 1)" = met ] && [ "$(verdict "$batch_ratio" 20)" = met ]
