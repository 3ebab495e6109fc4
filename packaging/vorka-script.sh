#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# vorka-script's launcher: replays a recording, or runs a script, without a window, in the current
# folder, as the tool does. A folder without an image library is given a copy of the installed
# one first, so that a recording replays wherever it was saved; one already there is kept.
set -e

prefix=$(dirname "$(dirname "$(readlink -f "$0")")")
if [ ! -e vorka.img ] && [ ! -L vorka.img ]; then
    cp "$prefix/share/games/vorka/vorka.img" vorka.img
fi
exec "$prefix/lib/games/vorka/vorka-script" "$@"
