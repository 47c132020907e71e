# bash completion for telmira-cli                          -*- shell-script -*-
# Installed as share/bash-completion/completions/telmira-cli.

_telmira_cli_files()
{
    # Templates and folders; any file when nothing of that kind matches.
    local IFS=$'\n'
    if declare -F _filedir >/dev/null; then
        _filedir sbn
        [[ ${#COMPREPLY[@]} -gt 0 ]] || _filedir
        return
    fi
    COMPREPLY=($(compgen -d -- "$1") $(compgen -f -X '!*.sbn' -- "$1"))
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
    local commands='show check diff read write ports sheet help'
    COMPREPLY=()

    local command='' i
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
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
                # COM names in any case, as the program takes them.
                local ports='' n
                for ((n = 1; n <= 16; n++)); do ports+=" COM$n"; done
                COMPREPLY=($(compgen -W "$ports" -- "${cur^^}"))
            fi
            return
            ;;
        -o | --output)
            if [[ $command == sheet ]]; then
                _telmira_cli_pdfs "$cur"
            else
                _telmira_cli_files "$cur"
            fi
            return
            ;;
    esac

    local options
    case $command in
        show | diff) options='--json --help' ;;
        check | ports) options='--help' ;;
        read) options='--port --output --quiet --help' ;;
        write) options='--port --verify --force --quiet --help' ;;
        sheet) options='--output --help' ;;
        help)
            [[ $prev == help ]] && COMPREPLY=($(compgen -W "${commands% help}" -- "$cur"))
            return
            ;;
        *) return ;;
    esac
    if [[ $cur == -* || $command == ports || $command == read ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _telmira_cli_files "$cur"
}

complete -F _telmira_cli telmira-cli
