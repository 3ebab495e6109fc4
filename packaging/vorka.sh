#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Vorka's launcher: starts the game in the player's data folder, where the best scores are kept,
# with a current copy of the image library, and passes the options on. The program and the library are found beside this
# script, so that the installed tree may live under any prefix.
set -e

# The paths given to --record and --replay name files where the player stands: they are made
# absolute before the game starts in the data folder. A value that looks like an option is left
# for the game to refuse.
absolute() {
    case $1 in
        /* | -* | "") printf '%s' "$1" ;;
        *) printf '%s/%s' "$PWD" "$1" ;;
    esac
}
count=$#
while [ "$count" -gt 0 ]; do
    argument=$1
    shift
    count=$((count - 1))
    case $argument in
        --record=* | --replay=*) set -- "$@" "${argument%%=*}=$(absolute "${argument#*=}")" ;;
        --record | --replay)
            set -- "$@" "$argument"
            if [ "$count" -gt 0 ]; then
                set -- "$@" "$(absolute "$1")"
                shift
                count=$((count - 1))
            fi
            ;;
        *) set -- "$@" "$argument" ;;
    esac
done

prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
library="$prefix/share/games/vorka/vorka.img"
data="${XDG_DATA_HOME:-${HOME:?is not set}/.local/share}/vorka"

mkdir -p "$data"
# A copy keeps the installed file's time, so that a newer installed library replaces it.
if [ ! -f "$data/vorka.img" ] || [ "$library" -nt "$data/vorka.img" ]; then
    cp -p "$library" "$data/vorka.img"
fi
cd "$data"
exec "$prefix/lib/games/vorka/vorka" "$@"
