#!/usr/bin/env bash
# Runs korimbo-cli's bash completion as bash-completion would for a table of
# command lines and compares what it offers.
#   BashCompletionTest.sh COMPLETION_FILE
set -uo pipefail
completion=$1
framework=${BASH_COMPLETION_SCRIPT:-/usr/share/bash-completion/bash_completion}
if [ ! -r "$framework" ]; then
    echo "bash-completion is not installed ($framework): skipped"
    exit 77
fi
# shellcheck disable=SC1090
source "$framework"
source "$completion"
# Outside a real completion there is nothing for compopt to set.
compopt() { :; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/work.ini" "$scratch/home.ini" "$scratch/notes.txt"
cd "$scratch" || exit 1

# The words as readline hands them over: split at blanks, and at "=" into
# the name, the "=" and what follows it.
offered() {
    local line=$1 token
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMP_WORDS=()
    for token in $line; do
        if [[ $token == *=* ]]; then
            COMP_WORDS+=("${token%%=*}" "=")
            [ -n "${token#*=}" ] && COMP_WORDS+=("${token#*=}")
        else
            COMP_WORDS+=("$token")
        fi
    done
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _korimbo_cli korimbo-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
expect() {
    local line=$1 wanted=$2 got
    got=$(offered "$line")
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: '$line' offered '$got', expected '$wanted'"
        failures=$((failures + 1))
    fi
}

expect "korimbo-cli --sp"              "--space --spoken"
expect "korimbo-cli -q --no-e"         "--no-edge-space"
expect "korimbo-cli --le"              "--length="
expect "korimbo-cli --punc"            "--punctuation --punctuation="
expect "korimbo-cli --rule="           "all no-space none"
expect "korimbo-cli --rule=no"         "no-space none"
expect "korimbo-cli --rule n"          "no-space none"
expect "korimbo-cli --length "         ""
expect "korimbo-cli --settings="       "home.ini notes.txt work.ini"
expect "korimbo-cli --settings wo"     "work.ini"
expect "korimbo-cli --ver"             "--version"
expect "korimbo-cli --x"               ""

if [ "$failures" -ne 0 ]; then
    echo "$failures of the completion cases failed"
    exit 1
fi
echo "bash completion: all cases offered what was expected"
