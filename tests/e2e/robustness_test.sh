#!/bin/bash
# The real program in a real window, where a player's desktop can let it down: no sound device,
# and the window closed in the middle of a game, while a name is typed and at the "Exit Vorka?"
# prompt. Each way ends with exit code 1, says nothing, and leaves the score file whole.
#
# A preloaded clock stands still except when the test moves it on, so the test chooses the kind
# of every block dealt (the game seeds its generator with the second) and no block falls unasked.
#
# robustness_test.sh VORKA VORKA_IMG CLOSE_WINDOW FIXED_CLOCK
set -euo pipefail

vorka=$(realpath "$1")
library=$(realpath "$2")
close_window=$(realpath "$3")
fixed_clock=$(realpath "$4")

case_name=setup
fail() {
    echo "FAIL: $case_name: $*" >&2
    exit 1
}

for tool in Xvfb xdotool import cmp; do
    command -v "$tool" > /dev/null ||
        fail "$tool is missing (Debian packages: xvfb xdotool imagemagick)"
done
[ -f "$library" ] || fail "no image library at $library"

work=$(mktemp -d)
# The window keeps its settings in the data folder: a fresh one, never the player's own.
export XDG_DATA_HOME=$work/data
xvfb_pid=
game_pid=
cleanup() {
    for pid in $game_pid $xvfb_pid; do
        kill "$pid" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# The clock: a second of 2026, replaced whole whenever it moves.
set_clock() {
    clock=$1
    echo "$clock" > "$work/clock.new"
    mv "$work/clock.new" "$work/clock"
}
set_clock 1767225600

# Moves the clock on to the next second in which the block dealt is of kind $1: the game's
# generator seeded with that second, its first value modulo the 13 kinds.
SINGLE_CUBE=1
ROW_OF_FOUR=12
clock_to_kind() {
    local t=$((clock + 1))
    while [ $(((((t * 1103515245 + 12345) & 0xFFFFFFFF) >> 16) % 32768 % 13 + 1)) != "$1" ]; do
        t=$((t + 1))
    done
    set_clock "$t"
}

window_id() { (xdotool search --onlyvisible --name '^Vorka$' 2> /dev/null || true) | head -1; }

wait_for_window() {
    for _ in $(seq 1 500); do
        window=$(window_id)
        [ -n "$window" ] && return
        sleep 0.02
    done
    fail "no window appeared"
}

# Runs vorka in a fresh folder $work/$1 holding the image library and, if given, the score file
# $2; the rest of the arguments set its environment. Its output goes beside the folder.
start_vorka() {
    case_name=$1
    local folder=$work/$1 scores=$2
    shift 2
    mkdir "$folder"
    cp "$library" "$folder/"
    [ -z "$scores" ] || cp "$scores" "$folder/vorka.dat"
    # A sanitizer's runtime would refuse to run behind the preloaded clock.
    (cd "$folder" && exec env TZ=UTC VORKA_FIXED_CLOCK="$work/clock" LD_PRELOAD="$fixed_clock" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" "$@" \
        "$vorka" > "$folder.out" 2> "$folder.err") &
    game_pid=$!
    wait_for_window
    xdotool windowfocus --sync "$window"
}

# Waits up to 5 seconds for the game to end: exit code 1, nothing written to standard output or
# standard error.
expect_silent_exit() {
    for _ in $(seq 1 50); do
        kill -0 "$game_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2> /dev/null && fail "vorka is still running after 5 s"
    local code=0
    wait "$game_pid" || code=$?
    game_pid=
    [ "$code" = 1 ] || fail "exit code $code, expected 1"
    [ ! -s "$work/$case_name.out" ] || fail "printed '$(cat "$work/$case_name.out")'"
    [ ! -s "$work/$case_name.err" ] ||
        fail "wrote to standard error '$(cat "$work/$case_name.err")'"
}

# The window's picture, or the part of it given as WxH+X+Y, as a checksum.
picture() { import -window "$window" ${1:+-crop "$1" +repage} rgb:- 2> /dev/null | md5sum; }

# Whether the picture, or its part $3, comes to differ from $1 within about $2 seconds.
changes() {
    local i
    for ((i = 0; i < $2 * 10; ++i)); do
        [ "$(picture "${3:-}")" != "$1" ] && return
        sleep 0.03
    done
    return 1
}

# Waits for the picture to stay the same for a moment: the game waits for a key.
wait_until_still() {
    local last now
    last=$(picture)
    for _ in $(seq 1 50); do
        sleep 0.05
        now=$(picture)
        [ "$now" = "$last" ] && return
        last=$now
    done
    fail "the window never stood still"
}

# Presses each key given once the game has shown what the one before did: in a game, a key typed
# while the last one is being shown is dropped.
press() {
    local before
    for key in "$@"; do
        before=$(picture)
        xdotool key "$key"
        changes "$before" 10 || fail "$key changed nothing"
        wait_until_still
    done
}

# Enter, typed while the title shows, starts a game once the main menu is up; the first block is a
# single cube. The title and the menu take some 5 s to dissolve in and the game 1 s more.
start_game() {
    clock_to_kind "$SINGLE_CUBE"
    xdotool key Return
    sleep 6
    wait_until_still
}

# The top corner of the pit, where a block enters. The next block shows there once the landed one
# has been painted in, just before the game drops the keys typed meanwhile.
ENTRY=100x100+70+10

# Slides the falling block by the keys given and drops it with Space; then moves the clock on so
# that the block lands, and waits for the next one, of kind $1. A dropped block lands a second
# after the drop has been shown, so a clock moved while it was shown moves again.
place_block() {
    local next=$1 empty
    shift
    press "$@"
    xdotool key space
    sleep 0.5
    empty=$(picture "$ENTRY")
    for _ in 1 2 3; do
        clock_to_kind "$next"
        if changes "$empty" 2 "$ENTRY"; then
            wait_until_still
            return
        fi
    done
    fail "the block dropped did not land"
}

# Esc ends the game with a qualifying score; the list of the best scores dissolves in and the name
# entry waits for keys.
end_game() {
    press Escape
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

# The default table with the score $1 entered under the name $2 on the clock's day, below any
# equal score.
table_with() {
    local score=$1 name=$2 entered=0 kept=0 old day
    day=$(date -u -d "@$clock" '+%_m-%_d-%Y')
    for ((old = 1000000000; kept + entered < 10; old /= 10)); do
        if [ "$entered" = 0 ] && [ "$score" -gt "$old" ]; then
            record "$name" "$score" "$day"
            entered=1
        fi
        if [ $((kept + entered)) -lt 10 ]; then
            record .......... "$old" "  -  -    "
            kept=$((kept + 1))
        fi
    done
}

# A display of our own, on a number nobody uses.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=:$(head -1 "$work/display")
export DISPLAY

# No sound device: ALSA without a single card. A whole game with a cleared layer, whose sweep
# finds nothing to play on, then the name and the prompt: the game plays on silently and says
# nothing. Five rows of a single cube and a row of four fill the bottom layer: 25 cubes dropped
# from the top, 320 points each, and 300 for the layer.
: > "$work/no_card.conf"
start_vorka no_sound "" SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/no_card.conf"
start_game
downs=()
for _ in 1 2 3 4 5; do
    place_block "$ROW_OF_FOUR" "${downs[@]}"
    place_block "$SINGLE_CUBE" Right "${downs[@]}"
    downs+=(Down)
done
end_game
xdotool key Return y
expect_silent_exit
table_with 8300 "" > "$work/expected"
cmp "$work/no_sound/vorka.dat" "$work/expected" ||
    fail "the score file does not hold the game's 8300 points with a blank name"

# Closed in the middle of a game: the game offers no score, so no score file appears.
start_vorka closed_in_game ""
start_game
xdotool key Down
"$close_window" "$window"
expect_silent_exit
[ ! -e "$work/closed_in_game/vorka.dat" ] || fail "a score file appeared"

# Closed while the name is typed: the file holds the entry as inserted, still without a name.
start_vorka closed_in_name ""
start_game
place_block "$SINGLE_CUBE"
end_game
xdotool key a b
sleep 0.3
"$close_window" "$window"
expect_silent_exit
table_with 320 "" > "$work/expected"
cmp "$work/closed_in_name/vorka.dat" "$work/expected" ||
    fail "the score file is not the table with the new entry unnamed"

# Closed at the prompt, with a score file longer than the table: the table holds the named entry
# and the bytes after it are untouched.
trailer="not part of the table"
{
    default_table
    echo "$trailer"
} > "$work/longer.dat"
start_vorka closed_at_prompt "$work/longer.dat"
start_game
place_block "$SINGLE_CUBE"
end_game
xdotool key v o r k a
press Return
"$close_window" "$window"
expect_silent_exit
{
    table_with 320 vorka
    echo "$trailer"
} > "$work/expected"
cmp "$work/closed_at_prompt/vorka.dat" "$work/expected" ||
    fail "the score file is not the table with the named entry and the bytes after it"

echo "robustness test passed"
