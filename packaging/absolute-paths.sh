# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by both launchers (packaging/vorka.sh, installed as games/vorka beside this file's
# lib/games/vorka/absolute-paths.sh, and tools/play.sh) before they start the game in the data
# folder. Rewrites the positional parameters: the paths given to --record and --replay, in both
# forms, name files where the player stands, so they are made absolute. A value that looks like
# an option is left for the game to refuse. Plain POSIX sh.

vorka_absolute() {
    case $1 in
        /* | -* | "") printf '%s' "$1" ;;
        *) printf '%s/%s' "$PWD" "$1" ;;
    esac
}
vorka_count=$#
while [ "$vorka_count" -gt 0 ]; do
    vorka_argument=$1
    shift
    vorka_count=$((vorka_count - 1))
    case $vorka_argument in
        --record=* | --replay=*)
            set -- "$@" "${vorka_argument%%=*}=$(vorka_absolute "${vorka_argument#*=}")"
            ;;
        --record | --replay)
            set -- "$@" "$vorka_argument"
            if [ "$vorka_count" -gt 0 ]; then
                set -- "$@" "$(vorka_absolute "$1")"
                shift
                vorka_count=$((vorka_count - 1))
            fi
            ;;
        *) set -- "$@" "$vorka_argument" ;;
    esac
done
unset vorka_count vorka_argument
