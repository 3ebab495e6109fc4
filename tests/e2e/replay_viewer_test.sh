#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The replay viewer in the real window: the demo opened paused at a moment (--pause-at), then a
# jump ahead (Right), back (Left, which starts the replay again) and a frame ahead (the period).
# At each pause the window's screenshot (F12) shows what vorka-script's snapshot of the same
# recording shows at the same moment, and the pictures of two moments apart differ, so that the
# comparison can tell them apart.
#
# replay_viewer_test.sh VORKA VORKA_SCRIPT VORKA_IMG DEMO_RECORDING
set -euo pipefail

vorka=$(realpath "$1")
vorka_script=$(realpath "$2")
library=$(realpath "$3")
demo=$(realpath "$4")
source "$(dirname "$0")/window_helpers.sh"

require_tools Xvfb xdotool convert compare awk

# The moments looked at, in microseconds and in order: the pause (as a block sinks), one frame
# (1/70 s) on, 5 s on.
pause_us=20742872
frame_us=20757158
ahead_us=25742872

# The demo with a snapshot at each moment: a wait that passes one is cut there.
mkdir "$work/expected"
cp "$library" "$work/expected/"
awk -v moments="$pause_us $frame_us $ahead_us" '
    function micro(text, parts, n) {
        n = split(text, parts, ".")
        return parts[1] * 1000000 + (n > 1 ? substr(parts[2] "000000", 1, 6) + 0 : 0)
    }
    function seconds(us) { return sprintf("%d.%06d", int(us / 1000000), us % 1000000) }
    BEGIN { count = split(moments, at, " "); next_moment = 1 }
    $1 == "wait" {
        left = micro($2)
        while (next_moment <= count && now + left >= at[next_moment]) {
            step = at[next_moment] - now
            print "wait " seconds(step)
            print "snap at-" at[next_moment] ".png"
            now += step
            left -= step
            ++next_moment
        }
        if (left > 0) print "wait " seconds(left)
        now += left
        next
    }
    { print }' "$demo" > "$work/expected/demo.script"
(cd "$work/expected" && "$vorka_script" demo.script > "$work/expected.out" 2>&1) ||
    [ $? = 1 ] || fail "vorka-script could not replay the demo: $(cat "$work/expected.out")"
for us in $pause_us $ahead_us $frame_us; do
    [ -f "$work/expected/at-$us.png" ] || fail "vorka-script made no snapshot at $us us"
    as_window_shows "$work/expected/at-$us.png" "$work/expected/shown-$us.png"
done

start_xvfb
mkdir "$work/play"
cp "$library" "$work/play/"
(cd "$work/play" && exec "$vorka" --demo --pause-at 20.742872 > "$work/vorka.out" 2> "$work/vorka.err") &
game_pid=$!

# Waits for the window's title to say the viewer is paused at $1 (m:ss.hh).
wait_for_pause() {
    local deadline=$((SECONDS + WINDOW_WAIT_S))
    while [ "$SECONDS" -lt "$deadline" ]; do
        window=$( (xdotool search --name "^Vorka: replay paused at $1\$" 2> /dev/null || true) |
            head -1)
        [ -n "$window" ] && return
        kill -0 "$game_pid" 2> /dev/null ||
            fail "vorka ended before it paused at $1$(game_said "$work/vorka.out" "$work/vorka.err")"
        sleep 0.05
    done
    fail "the window never said it was paused at $1"
}

shots=$XDG_DATA_HOME/vorka/screenshots
shot_count() { if [ -d "$shots" ]; then ls "$shots" | wc -l; else echo 0; fi; }
# Saves a screenshot with F12 and compares it with the snapshot of moment $1.
check_picture_at() {
    local before count wrong
    before=$(shot_count)
    xdotool key F12
    for _ in $(seq 1 100); do
        count=$(shot_count)
        [ "$count" -gt "$before" ] && break
        sleep 0.05
    done
    [ "$count" -gt "$before" ] || fail "F12 saved no screenshot at $1 us"
    shot=$(ls -t "$shots"/*.png | head -1)
    mv "$shot" "$work/window-$1-$count.png"
    wrong=$(differing "$work/window-$1-$count.png" "$work/expected/shown-$1.png")
    [ "$wrong" -lt 30 ] || fail "the window at $1 us differs from the snapshot in $wrong pixels"
}

wait_for_pause 0:20.74
xdotool windowfocus --sync "$window"
check_picture_at $pause_us
xdotool key Right
wait_for_pause 0:25.74
check_picture_at $ahead_us
xdotool key Left
wait_for_pause 0:20.74
check_picture_at $pause_us
xdotool key period
wait_for_pause 0:20.75
check_picture_at $frame_us

# The moments look different, so that the comparisons above would have seen a wrong one.
for us in $frame_us $ahead_us; do
    apart=$(differing "$work/expected/shown-$pause_us.png" "$work/expected/shown-$us.png")
    [ "$apart" -ge 300 ] || fail "the pictures at $pause_us and $us us differ in only $apart pixels"
done

xdotool key Escape
wait_for_end 20
echo "the viewer showed the snapshots' pictures"
