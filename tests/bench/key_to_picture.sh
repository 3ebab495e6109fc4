#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Key to picture in the real window (a benchmark, not a test): under Xvfb, a game is started and
# waits with its first block falling; then key_to_picture_probe times each of the slides, from the
# press to the first changed picture, and prints their median and maximum. Then the same for
# key_echo_window, which repaints at once on each key: what the measurement itself takes.
#
# usage: key_to_picture.sh BUILD_DIR [PRESSES]   (BUILD_DIR as made by the dev preset; 20 presses)
set -euo pipefail

build=$(realpath "$1")
presses=${2:-20}
vorka=$build/vorka
library=$build/vorka.img
probe=$build/tests/bench/key_to_picture_probe
echo_window=$build/tests/bench/key_echo_window

source "$(dirname "$0")/../e2e/window_helpers.sh"

require_tools Xvfb xdotool import
for file in "$vorka" "$library" "$probe" "$echo_window"; do
    [ -e "$file" ] || fail "$file is missing: build the dev preset (the probe needs libx11-dev and libxext-dev)"
done

start_xvfb
start_game_in "$work/game"
begin_waiting_game
echo "vorka, a slide in a game:"
"$probe" "$window" "$presses"
kill "$game_pid"
wait "$game_pid" || true

"$echo_window" &
game_pid=$!
window=$(xdotool search --sync --onlyvisible --name '^key echo$' | head -1)
xdotool windowfocus --sync "$window"
echo "key_echo_window, the measurement alone:"
"$probe" "$window" "$presses"
