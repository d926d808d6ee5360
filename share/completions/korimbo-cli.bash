# bash completion for korimbo-cli                          -*- shell-script -*-
# Installed as bash-completion/completions/korimbo-cli; every long option of
# "korimbo-cli --help" belongs here, in the zsh and in the fish completion.

_korimbo_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        --settings)
            _filedir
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
        --length | -l | --strength | -s | --count | -n | --words | --separator | --exclude | --min-upper | \
            --min-lower | --min-digits | --min-punctuation | --max-consecutive | --rules | -h | --help | --version)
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
            --min-upper= --min-lower= --min-digits= --min-punctuation=
            --max-consecutive= --rules= --json --passphrase --no-passphrase --words=
            --wordlist= --separator= --case= --add-digit --no-add-digit
            --count= --spoken --entropy
            --settings= --quiet --help --version' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _korimbo_cli korimbo-cli

# ex: filetype=sh
