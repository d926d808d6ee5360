# Shared by the side-by-side scripts: source it after setting $root.

# The korimbo-cli to time: the path given, or one built (Release, no Qt) in
# build/bench-cli. Sets $cli.
korimbo_cli_to_time() {
  if [ -n "${1:-}" ]; then
    cli=$(realpath "$1")
  else
    local build="$root/build/bench-cli"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DKORIMBO_GUI=OFF -DKORIMBO_TESTS=OFF -DKORIMBO_BENCH=OFF >/dev/null
    cmake --build "$build" --target korimbo-cli >/dev/null
    cli="$build/cli/korimbo-cli"
  fi
  [ -x "$cli" ] || { echo "not an executable: $cli" >&2; exit 2; }
}

# An awk function: the median of a[who, 1..count].
median_awk='
  function median(a, who, count,    i, j, t, v) {
    for (i = 1; i <= count; ++i) v[i] = a[who, i]
    for (i = 2; i <= count; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2
  }'
