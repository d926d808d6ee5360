#!/usr/bin/env bash
# Every long option that "korimbo-cli --help" shows is completed by each shell's
# completion file, and no file offers an option the program does not have.
# Where zsh or fish is installed, its file must also parse, and fish, which
# can be asked directly, must complete the --rule values.
#   CompletionOptionsTest.sh KORIMBO_CLI BASH_FILE ZSH_FILE FISH_FILE
set -uo pipefail
program=$1 bash_file=$2 zsh_file=$3 fish_file=$4

help_options=$("$program" --help | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u)
if [ -z "$help_options" ]; then
    echo "FAIL: no long options in $program --help"
    exit 1
fi

# The long options each file names, one per line, without their dashes' form.
bash_options() { grep -oE -- '--[a-z][a-z0-9-]*' "$bash_file" | sort -u; }
zsh_options() { grep -oE -- '--[a-z][a-z0-9-]*' "$zsh_file" | sort -u; }
fish_options() { grep -oE -- ' -l [a-z][a-z0-9-]*' "$fish_file" | sed 's/ -l /--/' | sort -u; }

failures=0
for shell in bash zsh fish; do
    offered=$("${shell}_options")
    missing=$(comm -23 <(echo "$help_options") <(echo "$offered"))
    extra=$(comm -13 <(echo "$help_options") <(echo "$offered"))
    if [ -n "$missing" ]; then
        echo "FAIL: the $shell completion lacks:" $missing
        failures=$((failures + 1))
    fi
    if [ -n "$extra" ]; then
        echo "FAIL: the $shell completion offers options korimbo-cli --help does not show:" $extra
        failures=$((failures + 1))
    fi
done

# The short forms, and for bash the options that take a value offered with
# their "=", as --help lists them.
short_options=$("$program" --help | grep -oE -- '^  -[a-zA-Z],' | cut -c4)
for letter in $short_options; do
    grep -qE -- "(\{|[ '(])-$letter[+ ,]" "$zsh_file" || { echo "FAIL: the zsh completion lacks -$letter"; failures=$((failures + 1)); }
    grep -qE -- " -s $letter( |$)" "$fish_file" || { echo "FAIL: the fish completion lacks -$letter"; failures=$((failures + 1)); }
done
for option in $("$program" --help | grep -oE -- '--[a-z][a-z0-9-]*=' | sort -u); do
    grep -qF -- "$option" "$bash_file" || { echo "FAIL: the bash completion does not offer $option"; failures=$((failures + 1)); }
done

if command -v zsh >/dev/null; then
    zsh -n "$zsh_file" || { echo "FAIL: zsh cannot parse $zsh_file"; failures=$((failures + 1)); }
else
    echo "zsh is not installed: its file is checked for options only"
fi
if command -v fish >/dev/null; then
    rules=$(fish --no-config -c "source '$fish_file'; complete -C 'korimbo-cli --rule='" | cut -f1 | sort | tr '\n' ' ')
    if [ "$rules" != "--rule=all --rule=no-space --rule=none " ]; then
        echo "FAIL: fish completes --rule= with '$rules'"
        failures=$((failures + 1))
    fi
else
    echo "fish is not installed: its file is checked for options only"
fi

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "completions: all $(echo "$help_options" | wc -l) long options in each file"
