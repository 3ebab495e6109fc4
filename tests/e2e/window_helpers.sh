# SPDX-License-Identifier: GPL-2.0-or-later
# What the tests of the real window share: the tools they need, a display of their own, the clean-
# up, finding the window and looking at it, and typing keys as a player does. Sourced by the
# scripts beside it, which set $work (a fresh folder) before calling start_xvfb.

fail() {
    echo "FAIL: ${case_name:+$case_name: }$*" >&2
    exit 1
}

# require_tools TOOL...: each must be on the path.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null ||
            fail "$tool is missing (Debian packages: xvfb xdotool imagemagick x11-xserver-utils)"
    done
}

work=$(mktemp -d)
# The window keeps its settings and screenshots in the data folder: a fresh one, never the
# player's own.
export XDG_DATA_HOME=$work/data
xvfb_pid=
wm_pid=
game_pid=
cleanup() {
    local pid
    for pid in $game_pid $wm_pid $xvfb_pid; do
        kill -CONT "$pid" 2> /dev/null || true
        kill "$pid" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, on a number nobody uses, with the screen $1 (1024x768x24 if not given);
# DISPLAY is set to it.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3> "$work/display" \
        > "$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 1 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=:$(head -1 "$work/display")
    export DISPLAY
}

window_id() { (xdotool search --onlyvisible --name '^Vorka$' 2> /dev/null || true) | head -1; }

# How long a start may take to map its window. A loaded machine of two cores has been seen to
# take over ten seconds; the limit is for a program that never shows one.
WINDOW_WAIT_S=${WINDOW_WAIT_S:-90}

# What the game said, for a failure's message: the files named, a few lines of each.
game_said() {
    local file
    for file in "$@"; do
        [ -s "$file" ] && printf '\n  %s: %s' "$(basename "$file")" "$(head -c 600 "$file")"
    done
    return 0
}

# Waits for the game's window; $1 and $2, if given, are the files its output goes to. When the
# game ends first, or no window comes, the failure says why: the game's exit code and output, or
# what kept the machine busy.
wait_for_window() {
    local deadline=$((SECONDS + WINDOW_WAIT_S)) code=0
    while [ "$SECONDS" -lt "$deadline" ]; do
        window=$(window_id)
        [ -n "$window" ] && return
        if ! kill -0 "$game_pid" 2> /dev/null; then
            wait "$game_pid" || code=$?
            game_pid=
            fail "vorka ended with exit code $code before its window appeared$(game_said "$@")"
        fi
        sleep 0.05
    done
    fail "no window appeared within $WINDOW_WAIT_S s, vorka still running$(game_said "$@")
  the busiest processes: $(ps -eo pcpu=,comm= --sort=-pcpu | head -5 | tr -s ' \n' ' ')"
}

# Starts $vorka in the folder $1 (made if need be, the library $library copied into it), its
# output into $1.out and $1.err, and focuses its window: $game_pid and $window are set.
start_game_in() {
    mkdir -p "$1"
    cp "$library" "$1/"
    (cd "$1" && exec "$vorka" > "$1.out" 2> "$1.err") &
    game_pid=$!
    wait_for_window "$1.out" "$1.err"
    xdotool windowfocus --sync "$window"
}

# From a start to a game at speed 1 waiting with its first block falling: the title dissolves in
# and holds for three seconds, then the main menu, where Enter starts a game (a gravity step
# every ten seconds).
begin_waiting_game() {
    sleep 5.5
    wait_until_still
    press Return
    wait_until_still
}

# Waits up to $1 seconds for the game to end; its exit code goes to $game_code.
wait_for_end() {
    local i tenths=$(($1 * 10))
    for ((i = 0; i < tenths; ++i)); do
        kill -0 "$game_pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -0 "$game_pid" 2> /dev/null && fail "vorka is still running after $1 s"
    game_code=0
    wait "$game_pid" || game_code=$?
    game_pid=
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
    local last now _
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
    local before key
    for key in "$@"; do
        before=$(picture)
        xdotool key "$key"
        changes "$before" 10 || fail "$key changed nothing"
        wait_until_still
    done
}

# Pixels of two pictures that differ by more than a little.
differing() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true; }

# The 640 x 350 picture $1 as the window shows it, into $2: 4:3, enlarged by whole numbers with
# nearest-neighbour and then smoothed to 640 x 480.
as_window_shows() {
    convert "$1" -filter point -resize '640x700!' -interpolate bilinear \
        -interpolative-resize '640x480!' "$2"
}

# The kind of the block dealt in calendar second $1: the game seeds its generator with the second
# and takes its first value modulo the 13 kinds.
kind_of_second() {
    echo $(((((($1 * 1103515245 + 12345) & 0xFFFFFFFF) >> 16) % 32768) % 13 + 1))
}
