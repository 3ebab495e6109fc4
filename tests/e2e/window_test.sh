#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real program in a real window: Xvfb stands in for the desktop, xdotool for the player's
# keyboard, ImageMagick for the player's eyes.
#
# window_test.sh VORKA VORKA_SCRIPT VORKA_IMG CLOSE_WINDOW
set -euo pipefail

vorka=$(realpath "$1")
vorka_script=$(realpath "$2")
library=$(realpath "$3")
close_window=$(realpath "$4")

source "$(dirname "$0")/window_helpers.sh"

require_tools Xvfb xdotool import convert compare
[ -f "$library" ] || fail "no image library at $library"

# Runs vorka in a fresh folder $work/$1 holding the listed files; its output goes beside it.
start_vorka() {
    local folder=$work/$1
    shift
    mkdir "$folder"
    [ $# -gt 0 ] && cp "$@" "$folder/"
    (cd "$folder" && exec "$vorka" > "$folder.out" 2> "$folder.err") &
    game_pid=$!
}

# The game's exit code, and its standard output: exactly the line given, or nothing.
expect_output() {
    local name=$1 code=$2 line=$3
    [ "$game_code" = "$code" ] || fail "$name: exit code $game_code, expected $code"
    if [ -z "$line" ]; then
        [ ! -s "$work/$name.out" ] || fail "$name: printed '$(cat "$work/$name.out")'"
    else
        [ "$(cat "$work/$name.out"; echo .)" = "$(printf '%s\n.' "$line")" ] ||
            fail "$name: printed '$(cat "$work/$name.out")', not one line '$line'"
    fi
}

# Without a display: the game's line of refusal, exit code 1, one line on standard error that
# names the cause and nothing else said (the libraries' own complaints included), nothing
# touched. The rest of the arguments set the environment.
refused_without_display() {
    local name=$1
    shift
    mkdir "$work/$name"
    game_code=0
    (cd "$work/$name" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$@" "$vorka" \
        > "$work/$name.out" 2> "$work/$name.err") || game_code=$?
    expect_output "$name" 1 "Sorry, this program requires a 640 x 350 VGA graphics mode."
    [ "$(cat "$work/$name.err")" = "vorka: no X or Wayland display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)" ] ||
        fail "$name: wrote to standard error '$(cat "$work/$name.err")'"
    [ -z "$(ls -A "$work/$name")" ] || fail "$name: vorka left files behind"
}
refused_without_display no_display_x11 SDL_VIDEODRIVER=x11
refused_without_display no_display_any -u SDL_VIDEODRIVER

# A recording that cannot be replayed, or an option the port does not know, is refused before any
# window is sought (here, without a display, that would end in the refusal above instead).
refused_option() {
    local name=$1 said=$2
    shift 2
    mkdir "$work/$name"
    game_code=0
    (cd "$work/$name" && env -u DISPLAY -u WAYLAND_DISPLAY "$vorka" "$@" > "$work/$name.out" \
        2> "$work/$name.err") || game_code=$?
    [ "$game_code" = 2 ] || fail "$name: exit code $game_code, expected 2"
    grep -q "$said" "$work/$name.err" || fail "$name: said '$(cat "$work/$name.err")'"
    [ ! -s "$work/$name.out" ] || fail "$name: printed '$(cat "$work/$name.out")'"
}
printf 'clock 2026-01-01T00:00:00\nkey Enter\nkey Shift\n' > "$work/unknown_key.vorka"
refused_option replay_unknown_key "line 3: unknown key 'Shift'" --replay "$work/unknown_key.vorka"
refused_option replay_missing "cannot read" --replay "$work/missing.vorka"
refused_option unknown_option "unknown option '--fast'" --fast

start_xvfb

# Without the image library: its message, exit code 1, the window gone.
start_vorka missing_library
wait_for_end 10
expect_output missing_library 1 "Error opening VORKA.IMG image file."
[ -z "$(window_id)" ] || fail "the window stayed after the missing library"

# The title as the headless backend draws it, and as the window must show it: 640 x 350 shown
# 4:3, enlarged by whole numbers with nearest-neighbour and then smoothed to 640 x 480.
mkdir "$work/expected"
cp "$library" "$work/expected/"
printf 'wait 2\nsnap title.png\n' > "$work/expected/title.script"
(cd "$work/expected" && "$vorka_script" title.script) || fail "vorka-script could not draw the title"
as_window_shows "$work/expected/title.png" "$work/title.png"
convert -size 640x480 xc:black "$work/black.png"
title_pixels=$(differing "$work/title.png" "$work/black.png")

# The title dissolves in, and is seen to do so.
start_vorka title "$library"
wait_for_window "$work/title.out" "$work/title.err"
for shot in $(seq 1 16); do
    import -window "$window" "$work/shot_$shot.png"
    sleep 0.07
done
# The whole title, once the dissolve has ended (it then holds for three seconds); a loaded machine
# may take a little longer over the dissolve.
for _ in $(seq 1 25); do
    sleep 0.1
    import -window "$window" "$work/after.png"
    wrong=$(differing "$work/after.png" "$work/title.png")
    [ $((wrong * 100)) -lt 307200 ] && break
done
[ "$(identify -format %wx%h "$work/after.png")" = 640x480 ] || fail "the window is not 640 x 480"
shown_before=0
partial=0
for shot in $(seq 1 16); do
    shown=$(differing "$work/shot_$shot.png" "$work/black.png")
    [ "$shown" -ge "$shown_before" ] || fail "the dissolve went back ($shown after $shown_before)"
    shown_before=$shown
    if [ $((shown * 20)) -gt "$title_pixels" ] && [ $((shown * 20)) -lt $((title_pixels * 19)) ]; then
        partial=1
    fi
done
[ "$partial" = 1 ] || fail "no picture shows the dissolve half done"
[ $((wrong * 100)) -lt 307200 ] || fail "the title differs in $wrong pixels from the 4:3 picture"

# Alt+Enter belongs to the window, not to the game; Esc leaves from the main loop: exit code 1,
# the window gone.
xdotool windowfocus --sync "$window"
xdotool key alt+Return
xdotool key Escape
wait_for_end 15
expect_output title 1 ""
[ -z "$(window_id)" ] || fail "the window stayed after Esc"

# Closing the window ends the program by the game's own way out, also while it dissolves.
start_vorka closed "$library"
wait_for_window "$work/closed.out" "$work/closed.err"
sleep 0.3
"$close_window" "$window"
wait_for_end 10
expect_output closed 1 ""
[ -z "$(window_id)" ] || fail "the window stayed after it was closed"

echo "window test passed"
