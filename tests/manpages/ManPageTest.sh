#!/usr/bin/env bash
# The manual pages format without a warning from man (groff), and the page of
# korimbo-cli describes every long option that its --help shows.
#   ManPageTest.sh KORIMBO_CLI PAGE...
set -uo pipefail
program=$1
shift
failures=0

if command -v man >/dev/null; then
    for page in "$@"; do
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
        if [ -n "$warnings" ]; then
            echo "FAIL: man --warnings $page:"
            echo "$warnings"
            failures=$((failures + 1))
        fi
    done
else
    echo "man is not installed: the pages' formatting is not checked"
fi

cli_page=
for page in "$@"; do
    [[ $(basename "$page") == korimbo-cli.1 ]] && cli_page=$page
done
for option in $("$program" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
    # The page writes each hyphen as \-.
    if ! grep -qF -- "${option//-/\\-}" "$cli_page"; then
        echo "FAIL: $cli_page does not describe $option"
        failures=$((failures + 1))
    fi
done

for letter in $("$program" --help | grep -oE -- '^  -[a-zA-Z],' | cut -c4); do
    if ! grep -qF -- "\\-$letter" "$cli_page"; then
        echo "FAIL: $cli_page does not describe -$letter"
        failures=$((failures + 1))
    fi
done

[ "$failures" -eq 0 ] || exit 1
echo "manual pages: no warnings, every option of korimbo-cli described"
