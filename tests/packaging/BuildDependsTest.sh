#!/usr/bin/env bash
# The Debian package's Build-Depends name every package that scripts/deps
# installs for building, running and testing, apart from the tools of builds
# the package does not make (the clang sanitizer build, the benchmarks) and
# lintian, which checks the package.
#   BuildDependsTest.sh SOURCE_DIR
set -uo pipefail
root=$1
not_for_the_package=" build-essential clang libclang-rt-14-dev libbenchmark-dev lintian "

# The run and test lists, as scripts/deps spells them.
wanted=$(sed -n '/^run_packages=(/,/^)/p; /^test_packages=(/,/^)/p' "$root/scripts/deps" |
    grep -v -e '=(' -e '^)' -e '"\$' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
# Build-Depends without versions and build profiles.
declared=$(sed -n '/^Build-Depends:/,/^[A-Z][A-Za-z-]*:/p' "$root/debian/control" |
    sed -e 's/^Build-Depends://' -e '/^[A-Z][A-Za-z-]*:/d' |
    tr ',' '\n' | sed -e 's/[(<].*//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u)

failures=0
for package in $wanted; do
    [[ $not_for_the_package == *" $package "* ]] && continue
    if ! grep -qx -- "$package" <<<"$declared"; then
        echo "FAIL: scripts/deps installs $package, which debian/control's Build-Depends lacks"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "Build-Depends: all $(wc -w <<<"$wanted") packages of scripts/deps' run and test lists accounted for"
