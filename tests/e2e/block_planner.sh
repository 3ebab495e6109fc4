# SPDX-License-Identifier: GPL-2.0-or-later
# Plans the blocks of a game in the real window, for the window tests that source it after
# window_helpers.sh. The game seeds its generator with the calendar second of each deal, a dropped
# block lands at the next change of the second, and the window's calendar is the recording's
# clock line plus emulated time. The planner learns how the calendar stands to the wall clock from
# the moments the recording gives its own keys, drops each block in a second chosen so that the
# next block fits the plan, and checks every landing against a replay of the recording so far by
# vorka-script. In a 9-deep pit flat blocks then fill the bottom layer, which is cleared.
#
# Needs $recording (the session's recording), $vorka_script and $library; run vorka with TZ=UTC.

DEPTH=9
FLAT_LENGTH=([1]=1 [2]=2 [4]=3 [12]=4) # the kinds lying flat in a layer: their length along x

# A new session: nothing known yet of its calendar.
start_planning() {
    calendar_start_us=
    offset_us=0
}

now_us() { echo $(($(date +%s%N) / 1000)); }

# The emulated moment, in microseconds, of the last key line of the recording.
last_key_us() {
    awk '$1 == "wait" { split($2, p, "."); t += p[1] * 1000000 + p[2] }
         $1 == "key" { last = t } END { printf "%d\n", last }' "$recording"
}

# Presses the key as press does, and from the moment the recording gives it learns how far the
# calendar is ahead of the wall clock (the latency of the key is a few milliseconds).
timed_press() {
    if [ -z "$calendar_start_us" ]; then
        local clock fraction=0
        clock=$(awk '$1 == "clock" { print $2 }' "$recording")
        [[ $clock == *.* ]] && fraction=$((10#${clock#*.}))
        calendar_start_us=$(($(date -u -d "${clock%.*}" +%s) * 1000000 + fraction))
    fi
    pressed_at_us=$(now_us)
    press "$1"
    offset_us=$((calendar_start_us + $(last_key_us) - pressed_at_us))
}

calendar_now_us() { echo $(($(now_us) + offset_us)); }

# Presses $1 three tenths into a calendar second S such that the block dealt in second S + 1 is
# of one of the kinds $2...; the kind planned goes to $planned.
press_for_next_kind() {
    local key=$1 second target kind wanted
    shift
    second=$(($(calendar_now_us) / 1000000 + 1))
    for ((;; ++second)); do
        kind=$(kind_of_second $((second + 1)))
        for wanted in "$@"; do
            [ "$kind" = "$wanted" ] && break 2
        done
    done
    target=$((second * 1000000 + 300000))
    sleep "$(awk -v d=$((target - $(calendar_now_us))) 'BEGIN { printf "%.6f", d / 1e6 }')"
    planned=$kind
    timed_press "$key"
}

# The game state $1 seconds after the last key, from a replay of the recording so far: the kind
# of the falling block goes to $block, the bottom layer (25 cells, index 5y + x) to $bottom and
# the sweeps played to $sweeps.
replayed_state() {
    local scratch=$work/oracle
    rm -rf "$scratch"
    mkdir "$scratch"
    cp "$library" "$scratch/"
    { grep -v '^expect' "$recording"; printf 'wait %s\nstate state.json\n' "$1"; } \
        > "$scratch/so_far.vorka"
    (cd "$scratch" && "$vorka_script" so_far.vorka > /dev/null 2>&1) || true
    [ -f "$scratch/state.json" ] || fail "the replay of the recording so far wrote no state"
    block=$(sed -n 's/.*"block_type": \([0-9]*\).*/\1/p' "$scratch/state.json")
    sweeps=$(sed -n 's/.*"sweeps": \([0-9]*\).*/\1/p' "$scratch/state.json")
    bottom=$(tr -d '\n ' < "$scratch/state.json" | sed 's/.*"pit":\[\([^]]*\)\].*/\1/' |
        tr -d '"' | cut -d, -f$DEPTH)
}

# Slides the falling block (flat, at the entry corner) to column $1 of row $2 and drops it so
# that the next block is one of the kinds $4...; after $3 seconds checks the landing in the
# replay.
place_flat() {
    local x=$1 y=$2 settle=$3 i
    shift 3
    for ((i = 0; i < x; ++i)); do timed_press Right; done
    for ((i = 0; i < y; ++i)); do timed_press Down; done
    press_for_next_kind space "$@"
    sleep "$settle"
    wait_until_still
    replayed_state "$settle"
    [ "$block" = "$planned" ] || fail "the block dealt is of kind $block, planned $planned"
}

# The bottom layer of the 9-deep pit filled with flat blocks, row by row, each block chosen to
# fit the row with the least room that takes it; the layer is then cleared.
fill_bottom_layer() {
    local fill=(0 0 0 0 0) y best length kinds kind placed=0
    replayed_state 1.3
    while :; do
        length=${FLAT_LENGTH[$block]:-}
        [ -n "$length" ] || fail "the falling block is of kind $block, which does not lie flat"
        best=
        for y in 0 1 2 3 4; do
            if [ $((5 - fill[y])) -ge "$length" ] &&
                { [ -z "$best" ] || [ "${fill[y]}" -gt "${fill[best]}" ]; }; then
                best=$y
            fi
        done
        [ -n "$best" ] || fail "no row has room for a block of length $length"
        x=${fill[best]}
        fill[best]=$((fill[best] + length))
        placed=$((placed + length))
        # The next block: any flat kind that fits the rows left, or any kind once the layer is full.
        kinds=()
        for kind in 1 2 4 12; do
            for y in 0 1 2 3 4; do
                if [ $((5 - fill[y])) -ge "${FLAT_LENGTH[$kind]}" ]; then
                    kinds+=("$kind")
                    break
                fi
            done
        done
        if [ "$placed" = 25 ]; then
            place_flat "$x" "$best" 3 $(seq 1 13) # the sweep of the cleared layer takes a while
            break
        fi
        place_flat "$x" "$best" 1.3 "${kinds[@]}"
        expected=$(for y in 0 1 2 3 4; do
            printf '%s' "$(head -c "${fill[y]}" < /dev/zero | tr '\0' '#')"
            head -c $((5 - fill[y])) < /dev/zero | tr '\0' '.'
        done)
        [ "$bottom" = "$expected" ] || fail "the bottom layer is $bottom, expected $expected"
    done
    [ "$bottom" = "........................." ] || fail "the full layer stayed: $bottom"
    [ "$sweeps" -ge 1 ] || fail "no sweep was played for the cleared layer"
}

