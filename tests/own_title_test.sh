#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# tests/own_title_test.sh VORKA_MAKE_LIBRARY VORKA_SCRIPT
# A title picture made with netpbm and packed by vorka-make-library is the title the game shows:
# a 40 x 30 light red rectangle at the top left corner, black around it.
set -euo pipefail
make_library=$1
script_tool=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

ppmmake rgb:ff/55/55 40 30 | ppmtopcx > title.pcx 2> /dev/null
"$make_library" vorka.img title.pcx
printf 'wait 2.5\nsnap title.png\n' > title.script
"$script_tool" title.script

# The red, green and blue of the pixel at (x, y) of the snapshot.
pixel() { pngtopam title.png | pamcut -left "$1" -top "$2" -width 1 -height 1 | pamtopnm -plain | tail -1 | xargs; }
for place in "0 0" "39 29"; do
    [ "$(pixel $place)" = "255 85 85" ] || { echo "($place): $(pixel $place), not light red"; exit 1; }
done
for place in "40 0" "0 30" "320 175"; do
    [ "$(pixel $place)" = "0 0 0" ] || { echo "($place): $(pixel $place), not black"; exit 1; }
done
if "$make_library" other.img title.script 2> /dev/null; then
    echo "a file that is no PCX was packed"
    exit 1
fi
