#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# A whole session played in the real window and recorded with --record, then replayed: by
# vorka-script, which must give the same score file byte for byte and the same last picture, and
# by vorka --replay in the window, which must end on the same picture. Then the same with the
# program stopped (SIGSTOP) for 3 s in the middle of a game, replayed in the window from its link
# to the page. The blocks are planned so that a layer is cleared (block_planner.sh).
#
# recording_test.sh VORKA VORKA_SCRIPT VORKA_IMG
set -euo pipefail

vorka=$(realpath "$1")
vorka_script=$(realpath "$2")
library=$(realpath "$3")
source "$(dirname "$0")/window_helpers.sh"
source "$(dirname "$0")/block_planner.sh"

require_tools Xvfb xdotool import convert compare cmp awk
[ -f "$library" ] || fail "no image library at $library"


# Runs vorka --record in the fresh folder $work/$1, the calendar in UTC.
start_recorded() {
    case_name=$1
    folder=$work/$1
    recording=$folder/session.vorka
    mkdir "$folder"
    cp "$library" "$folder/"
    (cd "$folder" && exec env TZ=UTC "$vorka" --record "$recording" > "$folder.out" \
        2> "$folder.err") &
    game_pid=$!
    wait_for_window "$folder.out" "$folder.err"
    xdotool windowfocus --sync "$window"
    start_planning
}

# The last picture of the window, the recording replayed by vorka-script (with a snapshot just
# before its last key) and by vorka --replay in the window, hurried with Tab: the same score file
# byte for byte, the same picture, and the recording's final check met (exit code 1).
check_replays() {
    local replay=$work/$case_name.replay
    import -window "$window" "$work/$case_name.last.png"
    # Not looked at while it closes: a look at a window going away can hang the display.
    xdotool key Escape
    wait_for_end 10
    [ "$game_code" = 1 ] || fail "exit code $game_code"
    [ ! -s "$folder.err" ] || fail "wrote to standard error: $(cat "$folder.err")"
    grep -q '^expect score=' "$recording" || fail "the recording has no final check"
    grep -q '^scores none$' "$recording" || fail "the recording does not say it began without scores"

    mkdir "$replay"
    cp "$library" "$replay/"
    # Without its scores line the replay plays on the folder's score file, which is the one the
    # game began with (none), and leaves it here to compare.
    awk -v last="$(grep -c '^key' "$recording")" \
        '$1 == "key" && ++keys == last { print "snap last.png" } $1 != "scores" { print }' \
        "$recording" > "$replay/session.vorka"
    local code=0
    (cd "$replay" && "$vorka_script" session.vorka > "$replay.out" 2>&1) || code=$?
    [ "$code" = 1 ] || fail "vorka-script replayed with exit code $code: $(cat "$replay.out")"
    cmp "$folder/vorka.dat" "$replay/vorka.dat" || fail "the replayed score file differs"
    as_window_shows "$replay/last.png" "$replay/last_4x3.png"
    local wrong
    wrong=$(differing "$replay/last_4x3.png" "$work/$case_name.last.png")
    [ $((wrong * 100)) -lt 307200 ] || fail "the replayed picture differs in $wrong pixels"

    # In the window: the last picture stays until Esc. The second case plays the recording's link
    # to the page (made as the page makes it: raw deflate, base64url, its length and CRC-32).
    local played=$recording
    if [ "${1:-}" = link ]; then
        played=$(python3 -c 'import base64, sys, zlib
text = open(sys.argv[1], "rb").read()
packer = zlib.compressobj(9, zlib.DEFLATED, -15)
data = base64.urlsafe_b64encode(packer.compress(text) + packer.flush()).decode().rstrip("=")
print("http://127.0.0.1:8000/?clock=x#replay=1.%d.%08x.%s" % (len(data), zlib.crc32(text), data))' \
            "$recording")
    fi
    cp "$folder/vorka.dat" "$work/$case_name.dat"
    (cd "$folder" && exec "$vorka" --replay "$played" > "$folder.replay.out" \
        2> "$folder.replay.err") &
    game_pid=$!
    wait_for_window "$folder.replay.out" "$folder.replay.err"
    xdotool windowfocus --sync "$window"
    xdotool keydown Tab
    local i
    for ((i = 0; i < 600; ++i)); do
        [ -n "$(xdotool search --name '^Vorka: the replay has ended' 2> /dev/null)" ] && break
        sleep 0.1
    done
    xdotool keyup Tab
    kill -0 "$game_pid" 2> /dev/null || fail "vorka --replay did not hold its last picture"
    import -window "$window" "$work/$case_name.replayed.png"
    [ "$(differing "$work/$case_name.replayed.png" "$work/$case_name.last.png")" = 0 ] ||
        fail "vorka --replay did not end on the recorded picture"
    xdotool key Escape
    wait_for_end 10
    [ "$game_code" = 1 ] ||
        fail "vorka --replay ended with exit code $game_code: $(cat "$folder.replay.err")"
    cmp "$folder/vorka.dat" "$work/$case_name.dat" || fail "vorka --replay wrote the score file"
}

start_xvfb
xset r on

# Menu keys, the customise screen (the 9-deep pit), a game with slides, drops and a cleared
# layer, all six turns and a pause, Esc, the name, n, then Esc.
start_recorded whole_session
sleep 5.5
wait_until_still
# p held for two seconds with the desktop's repeat on: only the port's PC repeat steps the speed
# (the press, then after half a second about eleven a second), then back round to speed 1.
xdotool keydown p
sleep 2
xdotool keyup p
wait_until_still
steps=$(awk '$1 == "key" { for (i = 2; i <= NF; ++i) if ($i == "p") ++n } END { print n + 0 }' \
    "$recording")
[ "$steps" -ge 14 ] && [ "$steps" -le 22 ] || fail "holding p for 2 s stepped the speed $steps times"
for ((i = steps % 10; i % 10 != 0; ++i)); do timed_press p; done
for _ in 1 2 3 4 5; do timed_press k; done # round to skill 1 again: no random cubes
timed_press c
timed_press v
timed_press z
press_for_next_kind Return 1 2 4 12
sleep 1.5
wait_until_still
fill_bottom_layer
for key in Right Down q a w s e d; do
    xdotool key "$key"
    sleep 0.4
done
wait_until_still
timed_press BackSpace
timed_press x
timed_press Escape
sleep 1.5
wait_until_still
xdotool type --delay 150 tester
timed_press Return
sleep 1.5
wait_until_still
timed_press n
sleep 1.5
wait_until_still
check_replays

# Stopped for 3 s in the middle of a game: the stall is forgiven (the game neither races nor
# loses its place: emulated time across it is the real time less most of the stall) and the
# replay still agrees.
start_recorded stopped
sleep 5.5
wait_until_still
timed_press Return
sleep 1.5
wait_until_still
timed_press Right
timed_press Down
real_before_us=$pressed_at_us
moment_before_us=$(last_key_us)
kill -STOP "$game_pid"
sleep 3
kill -CONT "$game_pid"
sleep 0.5
timed_press Left
across_us=$(($(last_key_us) - moment_before_us))
real_us=$((pressed_at_us - real_before_us))
# The idle under way when the program stopped ends at the change of the second it waited for;
# the rest of the stall is forgiven.
[ "$across_us" -lt $((real_us - 1900000)) ] && [ "$across_us" -gt $((real_us - 3300000)) ] ||
    fail "emulated time across the stall is $across_us us, real time $real_us us"
grep -q '^# a stall of' "$recording" || fail "the recording does not say the stall was forgiven"
timed_press space
sleep 1.5
wait_until_still
timed_press Escape
sleep 1.5
wait_until_still
xdotool type --delay 150 stop
timed_press Return
sleep 1.5
wait_until_still
timed_press n
sleep 1.5
wait_until_still
check_replays link

# vorka --demo: the built-in bot game, hurried with Tab, ends in its recorded state (the window's
# title says so, and Esc then ends the program with 1 and no word of a difference), and the folder
# it was started in gets no score file.
folder=$work/demo
mkdir "$folder"
cp "$library" "$folder/"
(cd "$folder" && exec "$vorka" --demo > "$folder.out" 2> "$folder.err") &
game_pid=$!
wait_for_window "$folder.out" "$folder.err"
xdotool windowfocus --sync "$window"
xdotool keydown Tab
for ((i = 0; i < 900; ++i)); do
    [ -n "$(xdotool search --name '^Vorka: the replay has ended' 2> /dev/null)" ] && break
    sleep 0.1
done
xdotool keyup Tab
[ -n "$(xdotool search --name '^Vorka: the replay has ended' 2> /dev/null)" ] ||
    fail "vorka --demo did not reach its end in 90 s"
xdotool key Escape
wait_for_end 10
[ "$game_code" = 1 ] || fail "vorka --demo ended with exit code $game_code: $(cat "$folder.err")"
! grep -q differs "$folder.err" || fail "vorka --demo: $(cat "$folder.err")"
[ ! -e "$folder/vorka.dat" ] || fail "vorka --demo wrote a score file"

echo "recording test passed"
