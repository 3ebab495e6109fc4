#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window's options and kept settings in a real window under Xvfb: --scale integer shows 700
# lines with bars, --fullscreen fills the screen, a full screen chosen with Alt+Enter comes back
# at the next start, a damaged settings file is one line on standard error and is kept as it is, a
# window asked larger than the screen is the screen's size at most, and F12 saves the
# picture shown as a PNG without the game seeing the key.
#
# window_options_test.sh VORKA VORKA_SCRIPT VORKA_IMG
set -euo pipefail

vorka=$(realpath "$1")
vorka_script=$(realpath "$2")
library=$(realpath "$3")

source "$(dirname "$0")/window_helpers.sh"

require_tools Xvfb xdotool import convert compare identify openbox xprop
settings=$XDG_DATA_HOME/vorka/window.conf
start_xvfb 1280x1024x24

# Full screen is the window manager's to give: a desktop has one, so the test has one too.
HOME=$work openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' ||
    fail "openbox did not start"

# Runs vorka with the options given in a fresh folder $work/$1 holding the image library.
start_vorka() {
    name=$1
    shift
    mkdir "$work/$name"
    cp "$library" "$work/$name/"
    (cd "$work/$name" && exec "$vorka" "$@" > "$work/$name.out" 2> "$work/$name.err") &
    game_pid=$!
    case_name=$name wait_for_window "$work/$name.out" "$work/$name.err"
}

# Esc leaves from the main menu; the game ends with its exit code 1 within 15 s.
leave() {
    xdotool windowfocus --sync "$window" key Escape
    for _ in $(seq 1 150); do
        kill -0 "$game_pid" 2> /dev/null || break
        sleep 0.1
    done
    local code=0
    wait "$game_pid" || code=$?
    game_pid=
    [ "$code" = 1 ] || fail "$name: exit code $code, expected 1: $(cat "$work/$name.err")"
}

# The window's place and size as WxH+X+Y.
geometry() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}

# Waits until the window shows the picture $2, at $1 within it (WxH+X+Y), all but 1%; the
# window's picture is left in $work/shot.png.
wait_for_picture() {
    local area=$1 expected=$2 size wrong
    size=$(identify -format '%w*%h' "$expected")
    for _ in $(seq 1 60); do
        import -window "$window" "$work/shot.png"
        convert "$work/shot.png" -crop "$area" +repage "$work/area.png"
        wrong=$(differing "$work/area.png" "$expected")
        [ $((wrong * 100)) -lt $((size)) ] && return
        sleep 0.1
    done
    fail "$name: the window's picture at $area differs in $wrong pixels from the one expected"
}

# The title as the headless backend draws it.
mkdir "$work/expected"
cp "$library" "$work/expected/"
printf 'wait 2\nsnap title.png\n' > "$work/expected/title.script"
(cd "$work/expected" && "$vorka_script" title.script) || fail "vorka-script could not draw the title"
title=$work/expected/title.png

# --scale integer in a window of 1000 x 800: 700 lines (twice 350), 933 wide at 4:3, centred,
# black bars of 50 lines above and below and 33 and 34 columns beside.
convert "$title" -filter point -resize '1280x700!' -interpolate bilinear \
    -interpolative-resize '933x700!' "$work/integer.png"
start_vorka integer --scale integer --window 1000x800
[ "$(geometry | cut -d+ -f1)" = 1000x800 ] || fail "integer: the window is $(geometry)"
wait_for_picture 933x700+33+50 "$work/integer.png"
for bar in 1000x50+0+0 1000x50+0+750 33x800+0+0 34x800+966+0; do
    convert "$work/shot.png" -crop "$bar" +repage "$work/bar.png"
    [ "$(convert "$work/bar.png" -format '%[fx:maxima.intensity]' info:)" = 0 ] ||
        fail "integer: the bar $bar is not black"
done
# The picture's drawing lies where it lies in the expected window, to a pixel: the picture is
# neither shifted nor stretched within the bars.
convert -size 1000x800 xc:black "$work/integer.png" -geometry +33+50 -composite "$work/whole.png"
box() { convert "$1" -fuzz 20% -trim -format '%w %h %X %Y\n' info: | tr -d +; }
read -r ew eh ex ey < <(box "$work/whole.png")
read -r sw sh sx sy < <(box "$work/shot.png")
for pair in "$ew $sw" "$eh $sh" "$ex $sx" "$ey $sy"; do
    read -r e s <<< "$pair"
    [ $((e - s)) -le 1 ] && [ $((s - e)) -le 1 ] ||
        fail "integer: the drawing spans $sw x $sh at $sx,$sy, not $ew x $eh at $ex,$ey"
done

# F12 while the title shows: a PNG of 640 x 480 of the 4:3 picture in the screenshots folder,
# named by the date and time.
convert "$title" -filter point -resize '640x700!' -interpolate bilinear \
    -interpolative-resize '640x480!' "$work/sharp.png"
xdotool windowfocus --sync "$window" key F12
for _ in $(seq 1 50); do
    shot=$(ls "$XDG_DATA_HOME/vorka/screenshots/"vorka-*.png 2> /dev/null | head -1 || true)
    [ -n "$shot" ] && break
    sleep 0.1
done
[ -n "$shot" ] || fail "F12 saved no screenshot"
[[ "$(basename "$shot")" =~ ^vorka-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.png$ ]] ||
    fail "the screenshot is named $(basename "$shot")"
[ "$(identify -format %wx%h "$shot")" = 640x480 ] || fail "the screenshot is not 640 x 480"
wrong=$(differing "$shot" "$work/sharp.png")
[ $((wrong * 100)) -lt 307200 ] || fail "the screenshot differs in $wrong pixels from the title"
leave
grep -qx 'scale=integer' "$settings" || fail "the settings kept no integer scale: $(cat "$settings")"
grep -qx 'window=1000x800' "$settings" || fail "the settings kept no window size"

# --fullscreen: the window covers the screen.
start_vorka full --fullscreen
for _ in $(seq 1 50); do
    [ "$(geometry)" = 1280x1024+0+0 ] && break
    sleep 0.1
done
[ "$(geometry)" = 1280x1024+0+0 ] || fail "--fullscreen: the window is $(geometry)"
leave
grep -qx 'fullscreen=1' "$settings" || fail "the settings kept no full screen"

# Alt+Enter leaves full screen; the next start, without options, is in a window of the size kept
# (1000 x 800); Alt+Enter there brings full screen back at the start after.
start_vorka back_to_window
[ "$(geometry)" = 1280x1024+0+0 ] || fail "the full screen kept did not come back: $(geometry)"
xdotool windowfocus --sync "$window" key alt+Return
for _ in $(seq 1 50); do
    [ "$(geometry | cut -d+ -f1)" = 1000x800 ] && break
    sleep 0.1
done
[ "$(geometry | cut -d+ -f1)" = 1000x800 ] || fail "Alt+Enter: the window is $(geometry)"
leave
grep -qx 'fullscreen=0' "$settings" || fail "the settings kept full screen after Alt+Enter"
start_vorka window_kept
[ "$(geometry | cut -d+ -f1)" = 1000x800 ] || fail "the window kept is $(geometry)"
xdotool windowfocus --sync "$window" key alt+Return
sleep 0.5
leave
start_vorka full_kept
[ "$(geometry)" = 1280x1024+0+0 ] || fail "Alt+Enter's full screen did not come back: $(geometry)"
leave

# A damaged settings file: one line on standard error, a window of the default size, and the
# file left as it was on the way out. The default size on this screen is 960 x 720.
printf 'fullscreen=1\nwindow=lots\n' > "$settings"
start_vorka damaged
[ "$(geometry | cut -d+ -f1)" = 960x720 ] || fail "damaged: the window is $(geometry)"
leave
[ "$(wc -l < "$work/damaged.err")" = 1 ] || fail "damaged: said '$(cat "$work/damaged.err")'"
grep -q "window.conf is damaged at line 2" "$work/damaged.err" ||
    fail "damaged: said '$(cat "$work/damaged.err")'"
[ "$(cat "$settings")" = "$(printf 'fullscreen=1\nwindow=lots\n')" ] ||
    fail "damaged: the file was written over: $(cat "$settings")"

# A window asked for larger than the screen (1280 x 1024) is the screen's size at most.
rm "$settings"
start_vorka huge --window 16384x16384
size=$(geometry | cut -d+ -f1)
[ "${size%x*}" -le 1280 ] && [ "${size#*x}" -le 1024 ] || fail "huge: the window is $size"
leave

echo "window options test passed"
