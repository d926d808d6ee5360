#!/usr/bin/env bash
# Builds the Debian source package from the tree and runs lintian on it: the
# packaging's control, copyright, changelog and rules without errors or
# warnings. The binary packages (scripts/build-packages) take minutes; this
# takes seconds.
#   SourceLintianTest.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
root=$1 scratch=$2
for tool in dpkg-source dpkg-parsechangelog lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version) || exit 1
rm -rf "$scratch"
mkdir -p "$scratch/korimbo-$version"
trap 'rm -rf "$scratch"' EXIT
# The source alone: inside a package build the tree also holds the build
# folder, this scratch folder among it.
"$root/scripts/copy-source" "$root" "$scratch/korimbo-$version" || exit 1
(cd "$scratch" && dpkg-source --build "korimbo-$version" >/dev/null) || exit 1
# Root is warned about, not refused; the tags are what counts.
lintian --fail-on error,warning --info "$scratch/korimbo_$version.dsc" 2> >(grep -v 'root privileges' >&2)
status=$?
[ "$status" -eq 0 ] && echo "lintian: the source package has no errors and no warnings"
exit "$status"
