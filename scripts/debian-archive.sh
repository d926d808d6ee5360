# shellcheck shell=bash
# Sourced by the scripts that take packages from Debian's archive without
# installing them (Qt's source, the 32-bit side of Wine): a private APT
# configuration whose entries mirror the machine's Debian entries, so that
# the machine's own sources, package lists and installed packages stay as
# they are.
#   debian_archive DIR TYPE [ARCHITECTURE...]
# sets up DIR for entries of TYPE (deb or deb-src), reads the archive's index
# and fills the array apt_options for apt-get and apt-cache.

debian_archive() {
  local dir=$1 type=$2
  shift 2
  mkdir -p "$dir/parts" "$dir/lists/partial" "$dir/cache/archives/partial"
  apt_options=(-o "Dir::Etc::SourceList=$dir/sources.list" -o "Dir::Etc::SourceParts=$dir/parts"
    -o "Dir::State::Lists=$dir/lists" -o "Dir::Cache=$dir/cache" -o "Debug::NoLocking=1"
    -o "APT::Sandbox::User=$(id -un)")
  if [ $# -gt 0 ]; then
    apt_options+=(-o "APT::Architecture=$1" -o "APT::Architectures::=$1")
  fi
  # One-line entries: the Debian ones, as TYPE.
  cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -n "s/^[[:space:]]*deb[[:space:]]/$type /p" | grep -i debian >"$dir/sources.list" || true
  # deb822 entries: the Debian ones, as TYPE.
  rm -f "$dir/parts/"*
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v type="$type" 'BEGIN { RS = ""; ORS = "\n\n" }
         /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ { sub(/Types:[^\n]*/, "Types: " type); print }' \
      "$file" >"$dir/parts/$(basename "$file")"
  done
  echo "Reading the index of Debian's archive ($type${1:+, $1})"
  apt-get -qq "${apt_options[@]}" update
}
