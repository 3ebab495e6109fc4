#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Vorka's launcher: starts the game in the player's data folder, where the best scores are kept,
# with a current copy of the image library, and passes the options on. The program and the library are found beside this
# script, so that the installed tree may live under any prefix.
set -e

prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
# The paths of --record and --replay made absolute, before the game starts in the data folder.
. "$prefix/lib/games/vorka/absolute-paths.sh"

library="$prefix/share/games/vorka/vorka.img"
data="${XDG_DATA_HOME:-${HOME:?is not set}/.local/share}/vorka"

mkdir -p "$data"
# A copy keeps the installed file's time, so that a newer installed library replaces it.
if [ ! -f "$data/vorka.img" ] || [ "$library" -nt "$data/vorka.img" ]; then
    cp -p "$library" "$data/vorka.img"
fi
cd "$data"
exec "$prefix/lib/games/vorka/vorka" "$@"
