#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the real window costs (a benchmark, not a test): under Xvfb, a game at speed 1 is sampled
# from /proc while it waits between gravity steps, over its steps and with Right held; then its
# peak resident memory, the time a close of the window takes to end the program, during the
# title's dissolve and in a game; then vorka-script playing a game at speed 10 out, RUNS times.
# CPU is the schedstat of every thread, wake-ups the voluntary context switches of the main one.
# The renderer is the window's own choice; SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION
# in the environment choose another.
#
# usage: window_cost.sh BUILD_DIR [RUNS]   (BUILD_DIR as made by the dev preset; 50 runs)
set -euo pipefail

build=$(realpath "$1")
runs=${2:-50}
vorka=$build/vorka
script_tool=$build/tools/vorka-script
library=$build/vorka.img
close_window=$build/tests/window/vorka_close_window

source "$(dirname "$0")/../e2e/window_helpers.sh"

require_tools Xvfb xdotool import
for file in "$vorka" "$script_tool" "$library" "$close_window"; do
    [ -e "$file" ] || fail "$file is missing: build the dev preset"
done

start_xvfb

# One line: seconds, CPU nanoseconds of all the game's threads, the main thread's wake-ups.
sample() {
    local cpu=0 file on_cpu _ line wakeups=0
    for file in /proc/"$game_pid"/task/*/schedstat; do
        read -r on_cpu _ < "$file" 2> /dev/null && cpu=$((cpu + on_cpu))
    done
    while read -r line; do
        [[ $line == voluntary_ctxt_switches:* ]] && wakeups=${line##*[[:space:]]}
    done < /proc/"$game_pid"/task/"$game_pid"/status
    echo "$EPOCHREALTIME $cpu $wakeups"
}

# Samples every 20 ms for $1 seconds into the file $2.
record() {
    local end=$((${EPOCHREALTIME/./} + $1 * 1000000))
    : > "$2"
    while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do
        sample >> "$2"
        sleep 0.02
    done
}

# The whole of the samples $1: share of one core and wake-ups a second.
print_rate() {
    awk -v what="$2" 'NR == 1 { t = $1; c = $2; w = $3 } END {
        s = $1 - t
        printf "%s: %.2f%% of one core, %.1f wake-ups a second over %.1f s\n", what,
            ($2 - c) / 1e7 / s, ($3 - w) / s, s }' "$1"
}

# The samples $1 split into gravity steps (20 ms samples that took over 1 ms of CPU, with the
# samples up to 0.3 s around them) and the wait between them.
print_steps() {
    awk 'NR > 1 { dt[NR] = $1 - t; dc[NR] = $2 - c; dw[NR] = $3 - w; busy[NR] = dc[NR] > 1e6 }
        { t = $1; c = $2; w = $3; n = NR }
        END {
            for (i = 2; i <= n; ++i) for (j = i - 15; j <= i + 15; ++j) if (busy[j]) near[i] = 1
            for (i = 2; i <= n; ++i) {
                if (near[i]) {
                    if (!near[i - 1]) { ++steps; cpu[steps] = 0; wake[steps] = 0 }
                    cpu[steps] += dc[i]; wake[steps] += dw[i]
                } else { wait_s += dt[i]; wait_c += dc[i]; wait_w += dw[i] }
            }
            if (wait_s > 0)
                printf "waiting between steps: %.3f%% of one core, %.1f wake-ups a second over %.1f s\n",
                    wait_c / 1e7 / wait_s, wait_w / wait_s, wait_s
            for (k = 1; k <= steps; ++k)
                printf "gravity step %d: %.1f ms of CPU, %d wake-ups\n", k, cpu[k] / 1e6, wake[k]
        }' "$1"
}

# Prints $1 with the milliseconds from a close of the window to the end of the program (its
# process a zombie, or gone).
time_close() {
    local start state _
    start=$EPOCHREALTIME
    "$close_window" "$window"
    while read -r _ _ state _ 2> /dev/null < "/proc/$game_pid/stat" && [ "$state" != Z ]; do
        :
    done
    awk -v a="$start" -v b="$EPOCHREALTIME" -v what="$1" 'BEGIN { printf "%s: %.0f ms\n", what, (b - a) * 1000 }'
    wait "$game_pid" || true
    game_pid=
}

start_game_in "$work/game"
begin_waiting_game
record 22 "$work/waiting"
print_steps "$work/waiting"
xdotool keydown Right
record 10 "$work/busy"
xdotool keyup Right
print_rate "$work/busy" "busy play, Right held"
echo "peak resident memory: $(grep VmHWM "/proc/$game_pid/status" | tr -s ' \t' ' ' | cut -d' ' -f2-)"
time_close "closing the window in a game"

start_game_in "$work/game"
sleep 0.3
time_close "closing the window during the title's dissolve"

# A game at speed 10 (the speed key nine times in the main menu) without a key: it is over
# within 80 s of Enter, and the run ends a few seconds after.
printf 'clock 2026-03-04T05:06:07\nscores none\nwait 7\nkey p p p p p p p p p\nwait 1\nkey Enter\nwait 80\n' \
    > "$work/speed10.script"
(cd "$work/game" && "$script_tool" --final-state "$work/final.json" "$work/speed10.script" > /dev/null)
emulated=$(grep -o '"time": *[0-9.]*' "$work/final.json" | grep -o '[0-9.]*$' || true)
start=$EPOCHREALTIME
for ((i = 0; i < runs; ++i)); do
    (cd "$work/game" && "$script_tool" "$work/speed10.script" > /dev/null)
done
awk -v a="$start" -v b="$EPOCHREALTIME" -v n="$runs" -v e="$emulated" 'BEGIN {
    s = (b - a) / n
    printf "vorka-script, a game at speed 10 without a key (%s s emulated), %d runs: %.1f ms a run", e, n, s * 1000
    if (e != "") printf ", %.0f times real time", e / s
    printf "\n" }'
