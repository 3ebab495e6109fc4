#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The real program in a real window, where a player's desktop can let it down: no sound device,
# and the window closed in the middle of a game, while a name is typed (also by a hang-up of the
# terminal) and at the "Exit Vorka?" prompt. Each way ends with exit code 1 within moments of the
# close, says nothing, and leaves the score file whole: as the replay of the session's own
# recording (in replays/ of the data folder) leaves it. The X connection lost (xkill of the
# window, the X server gone) ends it the same way, with one line that says so.
#
# robustness_test.sh VORKA VORKA_SCRIPT VORKA_IMG CLOSE_WINDOW
set -euo pipefail

vorka=$(realpath "$1")
vorka_script=$(realpath "$2")
library=$(realpath "$3")
close_window=$(realpath "$4")
source "$(dirname "$0")/window_helpers.sh"
source "$(dirname "$0")/block_planner.sh"

require_tools Xvfb xdotool xkill import cmp awk
[ -f "$library" ] || fail "no image library at $library"

# Runs vorka in a fresh folder $work/$1 holding the image library and, if given, the score file
# $2; the rest of the arguments set its environment. Its output goes beside the folder.
start_vorka() {
    case_name=$1
    folder=$work/$1
    local scores=$2
    shift 2
    mkdir "$folder"
    cp "$library" "$folder/"
    [ -z "$scores" ] || cp "$scores" "$folder/vorka.dat"
    cp "$folder/vorka.dat" "$work/$case_name.start.dat" 2> /dev/null || true
    (cd "$folder" && exec env TZ=UTC XDG_DATA_HOME="$folder/data" "$@" "$vorka" > "$folder.out" \
        2> "$folder.err") &
    game_pid=$!
    wait_for_window "$folder.out" "$folder.err"
    xdotool windowfocus --sync "$window"
    recording=$(ls "$folder"/data/vorka/replays/*.vorka)
    start_planning
}

# Closes the window and waits for the game to end: exit code 1, nothing written to standard output
# or standard error. The close is taken at once, not at the game's next change of the calendar
# second, until which an idle game would otherwise sleep: the recording gives the close the moment
# of the look that took it, which must be within 300 ms of the close by the calendar the game
# sees (learnt from the keys pressed before). How fast the program then ends, which a loaded
# machine or a sanitizer slows down, is measured for the README, not tested.
close_and_expect_silent_exit() {
    local closed_at close_us
    closed_at=$(calendar_now_us)
    "$close_window" "$window"
    expect_silent_exit
    close_us=$(awk '$1 == "wait" { split($2, p, "."); t += p[1] * 1000000 + p[2] }
                    $1 == "close" { print t; exit }' "$recording")
    [ -n "$close_us" ] || fail "the recording does not hold the close"
    local late_ms=$(((calendar_start_us + close_us - closed_at) / 1000))
    [ "$late_ms" -lt 300 ] || fail "the close was taken $late_ms ms after it was made"
}

# Waits up to 5 seconds for the game to end: exit code 1, nothing written to standard output or
# standard error.
expect_silent_exit() {
    wait_for_end 5
    [ "$game_code" = 1 ] || fail "exit code $game_code, expected 1"
    [ ! -s "$folder.out" ] || fail "printed '$(cat "$folder.out")'"
    [ ! -s "$folder.err" ] || fail "wrote to standard error '$(cat "$folder.err")'"
}

# Waits up to 5 seconds for the game to end after its X connection was lost: exit code 1, the one
# line that says so, and a recording that ends with its close and final state.
expect_connection_lost() {
    wait_for_end 5
    [ "$game_code" = 1 ] || fail "exit code $game_code, expected 1: $(cat "$folder.err")"
    [ "$(cat "$folder.err")" = "vorka: the connection to the X server is lost; the game ends as when its window is closed" ] ||
        fail "wrote to standard error '$(cat "$folder.err")'"
    grep -q '^close' "$recording" && grep -q '^expect ' "$recording" ||
        fail "the recording was cut off by the lost connection"
}

# The score file is the one the replay of the session's recording leaves, starting from the same.
expect_replayed_scores() {
    local replay=$work/$case_name.replay code=0
    mkdir "$replay"
    cp "$library" "$replay/"
    local start=none
    if [ -f "$work/$case_name.start.dat" ]; then
        cp "$work/$case_name.start.dat" "$replay/vorka.dat"
        start=$(head -c 260 "$replay/vorka.dat" | od -An -v -tx1 | tr -d ' \n')
    fi
    grep -qx "scores $start" "$recording" || fail "the recording does not carry the start's table"
    # Without its scores line the replay plays on the folder's score file, and leaves it here.
    grep -v '^scores ' "$recording" > "$replay/session.vorka"
    (cd "$replay" && "$vorka_script" session.vorka > "$replay.out" 2>&1) || code=$?
    [ "$code" = 1 ] || fail "the replay ended with exit code $code: $(cat "$replay.out")"
    cmp "$folder/vorka.dat" "$replay/vorka.dat" || fail "the score file is not the replay's"
}

# The menu shows; a game in the 9-deep pit starts, its first block flat.
start_game() {
    sleep 5.5
    wait_until_still
    timed_press c
    timed_press v
    timed_press z
    press_for_next_kind Return 1 2 4 12
    sleep 1.5
    wait_until_still
}

# Drops the first block where it is; the next block any kind.
drop_block() {
    press_for_next_kind space $(seq 1 13)
    sleep 1.5
    wait_until_still
}

# One score record: name, score (32-bit little-endian) and date, each text field NUL-terminated.
record() {
    local name=$1 score=$2 date=$3
    printf '%-10s\0' "$name"
    printf '%b' "$(printf '\\x%02x' $((score & 255)) $((score >> 8 & 255)) \
        $((score >> 16 & 255)) $((score >> 24 & 255)))"
    printf '%s\0' "$date"
}

# The default table: ten scores 1000000000 down to 1, no names, no dates.
default_table() {
    local score
    for ((score = 1000000000; score > 0; score /= 10)); do
        record .......... "$score" "  -  -    "
    done
}

start_xvfb

# No sound device: ALSA without a single card. A whole game with a cleared layer, whose sweep
# finds nothing to play on, then the name and the prompt: the game plays on silently and says
# nothing.
: > "$work/no_card.conf"
start_vorka no_sound "" SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no_card.conf"
start_game
fill_bottom_layer
timed_press Escape
sleep 1.5
wait_until_still
xdotool key Return y
expect_silent_exit
expect_replayed_scores

# Closed in the middle of a game: the game offers no score, so no score file appears.
start_vorka closed_in_game ""
start_game
timed_press Down
close_and_expect_silent_exit
[ ! -e "$folder/vorka.dat" ] || fail "a score file appeared"

# Closed while the name is typed: as Enter, so the entry keeps the name typed so far.
start_vorka closed_in_name ""
start_game
drop_block
timed_press Escape
sleep 1.5
wait_until_still
xdotool key a b
sleep 0.3
close_and_expect_silent_exit
grep -q '^close' "$recording" || fail "the recording does not hold the close"
expect_replayed_scores
grep -qa 'ab        ' "$folder/vorka.dat" || fail "the entry lost the name typed so far"

# The terminal closed (SIGHUP) while the name is typed: as a close of the window, the name typed
# so far kept and the recording ended whole.
start_vorka hung_up_in_name ""
start_game
drop_block
timed_press Escape
sleep 1.5
wait_until_still
xdotool key c d
sleep 0.3
kill -HUP "$game_pid"
expect_silent_exit
grep -q '^close' "$recording" && grep -q '^expect ' "$recording" ||
    fail "the recording was cut off by the hang-up"
expect_replayed_scores
grep -qa 'cd        ' "$folder/vorka.dat" || fail "the hang-up lost the name typed so far"

# Closed at the prompt, with a score file longer than the table: the table holds the named entry
# and the bytes after it are untouched.
trailer="not part of the table"
{
    default_table
    echo "$trailer"
} > "$work/longer.dat"
start_vorka closed_at_prompt "$work/longer.dat"
start_game
drop_block
timed_press Escape
sleep 1.5
wait_until_still
xdotool type --delay 100 vorka
timed_press Return
close_and_expect_silent_exit
expect_replayed_scores
grep -qa 'vorka     ' "$folder/vorka.dat" || fail "the named entry is not in the table"
[ "$(tail -c $((${#trailer} + 1)) "$folder/vorka.dat")" = "$trailer" ] ||
    fail "the bytes after the table changed"

# The X connection lost while the name is typed (xkill of the window): as a close of the window,
# the name typed so far kept and the recording ended whole, with one line that says why.
start_vorka lost_in_name ""
start_game
drop_block
timed_press Escape
sleep 1.5
wait_until_still
xdotool key e f
sleep 0.3
xkill -id "$window" > /dev/null
expect_connection_lost
expect_replayed_scores
grep -qa 'ef        ' "$folder/vorka.dat" || fail "the lost connection lost the name typed so far"

# The X server gone in the middle of a game: the game ends as closed and its recording whole. The
# display's last test, as it takes the display with it.
start_vorka server_gone ""
start_game
timed_press Down
kill "$xvfb_pid"
wait "$xvfb_pid" 2> /dev/null || true
xvfb_pid=
expect_connection_lost

echo "robustness test passed"
