# bash completion for korimbo-cli                          -*- shell-script -*-
# Installed as bash-completion/completions/korimbo-cli; every long option of
# "korimbo-cli --help" belongs here, in the zsh and in the fish completion.

_korimbo_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --settings | --import-profile)
            _filedir
            return
            ;;
        --profile | --delete-profile | --export-profile)
            # The profiles of the settings file the words so far name.
            local settings=() i
            for ((i = 1; i < cword; i++)); do
                [[ ${words[i]} == --settings=* ]] && settings=("${words[i]}")
            done
            # One name a line: a name may hold spaces.
            local IFS=$'\n'
            COMPREPLY=($(compgen -W "$(korimbo-cli "${settings[@]}" --list-profiles 2>/dev/null | cut -c3-)" -- "$cur"))
            return
            ;;
        --rule)
            COMPREPLY=($(compgen -W 'all no-space none' -- "$cur"))
            return
            ;;
        --wordlist)
            # A list built in, or a file of one word a line.
            COMPREPLY=($(compgen -W 'eff-long eff-short' -- "$cur"))
            _filedir
            return
            ;;
        --case)
            COMPREPLY=($(compgen -W 'lower title upper random' -- "$cur"))
            return
            ;;
        --kind)
            COMPREPLY=($(compgen -W 'characters passphrase syllables pattern' -- "$cur"))
            return
            ;;
        --dice)
            $split && COMPREPLY=($(compgen -W '2 4 6 8 10 12 20' -- "$cur"))
            return
            ;;
        --length | -l | --strength | -s | --count | -n | --words | --separator | --exclude | --layouts | --min-upper | \
            --min-lower | --min-digits | --min-punctuation | --max-consecutive | --rules | --pattern | --save-profile | -h | --help | \
            --version)
            # A number, the separator's characters, or nothing after these.
            return
            ;;
    esac
    # --punctuation=SET: any characters, nothing to offer.
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--length= --strength= --upper --no-upper
            --lower --no-lower --digits --no-digits --punctuation
            --punctuation= --no-punctuation --space --no-space --rule=
            --no-edge-space --edge-space --exclude-similar --exclude=
            --layouts= --list-layouts
            --min-upper= --min-lower= --min-digits= --min-punctuation=
            --max-consecutive= --rules= --json --passphrase --no-passphrase --words=
            --wordlist= --separator= --case= --add-digit --no-add-digit
            --kind= --syllables --no-capital --no-digit --pattern= --shuffle
            --count= --spoken --entropy --dice --dice=
            --profile= --list-profiles --save-profile= --delete-profile=
            --export-profile= --import-profile= --force
            --settings= --config-home --quiet --help --version' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _korimbo_cli korimbo-cli

# ex: filetype=sh
