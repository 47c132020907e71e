# bash completion for telmira-cli                          -*- shell-script -*-
# Installed as share/bash-completion/completions/telmira-cli.

_telmira_cli_files()
{
    # Templates (or the extension given) and folders; any file when nothing
    # of that kind matches.
    local IFS=$'\n' extension=${2:-sbn}
    if declare -F _filedir >/dev/null; then
        _filedir "$extension"
        [[ ${#COMPREPLY[@]} -gt 0 ]] || _filedir
        return
    fi
    COMPREPLY=($(compgen -d -- "$1") $(compgen -f -X "!*.$extension" -- "$1"))
    [[ ${#COMPREPLY[@]} -gt 0 ]] || COMPREPLY=($(compgen -f -- "$1"))
    compopt -o filenames 2>/dev/null
}

_telmira_cli_pdfs()
{
    # The settings sheet's PDFs and folders; any file when nothing matches.
    local IFS=$'\n'
    if declare -F _filedir >/dev/null; then
        _filedir pdf
        [[ ${#COMPREPLY[@]} -gt 0 ]] || _filedir
        return
    fi
    COMPREPLY=($(compgen -d -- "$1") $(compgen -f -X '!*.pdf' -- "$1"))
    [[ ${#COMPREPLY[@]} -gt 0 ]] || COMPREPLY=($(compgen -f -- "$1"))
    compopt -o filenames 2>/dev/null
}

_telmira_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    local commands='show check diff read write ports build set find sheet help'
    COMPREPLY=()

    local command='' i at=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *) command=${COMP_WORDS[i]}; at=$i; break ;;
        esac
    done
    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --quiet --help --version" -- "$cur"))
        return
    fi

    case $prev in
        -p | --port)
            if [[ $cur == /* ]]; then
                COMPREPLY=($(compgen -f -- "$cur"))
                compopt -o filenames 2>/dev/null
            else
                # COM names in any case, as the program takes them, and the
                # links in the ports folder, by their names (COM23, modem).
                local ports='' n link config=$XDG_CONFIG_HOME
                for ((n = 1; n <= 16; n++)); do ports+=" COM$n"; done
                COMPREPLY=($(compgen -W "$ports" -- "${cur^^}") $(compgen -W auto -- "${cur,,}"))
                [[ $config == /* ]] || config=$HOME/.config
                for link in "$config"/telmira/ports/*; do
                    [[ -L $link ]] || continue
                    link=${link##*/}
                    case $link in COM[1-9] | COM1[0-6]) continue ;; esac
                    [[ $link == "$cur"* || $link == "${cur^^}"* ]] && COMPREPLY+=("$link")
                done
            fi
            return
            ;;
        -o | --output | --base)
            if [[ $command == sheet ]]; then
                _telmira_cli_pdfs "$cur"
            else
                _telmira_cli_files "$cur"
            fi
            return
            ;;
        -w | --wait)
            return
            ;;
    esac

    if [[ $command == set && $cur != -* ]] && ((COMP_CWORD > at + 1)); then
        # The settings as show --json names them, a list's elements from 0.
        local names='smsCentreNumber inputMask output1Permanent output2Permanent output1Auto
            output1Seconds output2Auto output2Seconds balanceBySmsOn balanceSmsInterval balanceByDaysOn
            balanceDayInterval balanceReportOn balanceCheckCode echoOn dailySmsLimit messageHeader
            testMessage testMode testUserIndex' n
        for ((n = 0; n < 4; n++)); do names+=" userNumbers[$n] smsMasks[$n] ringMasks[$n]"; done
        for ((n = 0; n < 13; n++)); do names+=" alarmMessages[$n]"; done
        [[ $cur == *=* ]] && return
        COMPREPLY=($(compgen -W "$names" -S = -- "$cur"))
        compopt -o nospace 2>/dev/null
        return
    fi

    local options
    case $command in
        show | diff) options='--json --help' ;;
        check | ports) options='--help' ;;
        read) options='--port --output --quiet --help' ;;
        write) options='--port --verify --force --quiet --help' ;;
        build) options='--output --base --help' ;;
        set) options='--help' ;;
        find) options='--wait --quiet --help' ;;
        sheet) options='--output --help' ;;
        help)
            [[ $prev == help ]] && COMPREPLY=($(compgen -W "${commands% help}" -- "$cur"))
            return
            ;;
        *) return ;;
    esac
    # An option already given is not offered again: after "ports --help"
    # there is nothing left to add.
    local word given=''
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            -p) word=--port ;;
            -o) word=--output ;;
            -q) word=--quiet ;;
            -h) word=--help ;;
            -w) word=--wait ;;
        esac
        given+=" $word "
    done
    local remaining='' option
    for option in $options; do
        [[ $given == *" $option "* ]] || remaining+=" $option"
    done
    if [[ $cur == -* || $command == ports || $command == read || $command == find ]]; then
        COMPREPLY=($(compgen -W "$remaining" -- "$cur"))
        return
    fi
    if [[ $command == build ]]; then
        _telmira_cli_files "$cur" json
        return
    fi
    _telmira_cli_files "$cur"
}

complete -F _telmira_cli telmira-cli
