#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# One table of hostile files applied to each file the port reads or writes: the recording (or
# script) that vorka-script and vorka --replay read, the files a script writes, vorka.img,
# vorka.dat, window.conf, the PCX input and the output of vorka-make-library, the window's replays/
# and the file of its --record. In place of the file stand a folder, a FIFO, /dev/zero, a symbolic
# link to a file of the player, a dangling link, a file over its size bound, and a disk on which
# no write succeeds (ulimit -f 0 with SIGXFSZ ignored). Each case ends within 20 s and 1 GB of address space, says what the table says, ends
# with the code it says, and leaves every other file of its folder (the player's own) unchanged.
#
# hostile_files_test.sh VORKA_SCRIPT VORKA_MAKE_LIBRARY VORKA VORKA_IMG [--no-address-limit]
set -uo pipefail
script_tool=$(realpath "$1")
make_library=$(realpath "$2")
vorka=$(realpath "$3")
library=$(realpath "$4")
address_limit="ulimit -v 1000000"
window_program=("$vorka")
if [ "${5:-}" = --no-address-limit ]; then
    address_limit=true
    # As for the window's own tests: SDL's D-Bus leaks cannot be told from ours.
    window_program=(env "ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0" "$vorka")
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# The folder's files with their checksums, links as links, the file under test left out.
snapshot() {
    (cd "$1" && find . -mindepth 1 ! -path "./$2" ! -path "./$2/*" -printf '%p %y %l\n' | sort &&
        find . -type f ! -path "./$2" ! -path "./$2/*" -exec cksum {} + | sort)
}

# A fresh case folder with the image library, a score file and a file of the player; then the
# hostile kind put in place of the file NAME.
prepare() {
    local kind=$1 name=$2
    case_dir=$work/case$((++case_number))
    mkdir "$case_dir"
    cp "$library" "$case_dir/vorka.img"
    printf 'the player'"'"'s own notes\n' > "$case_dir/notes.txt"
    head -c 260 /dev/urandom > "$case_dir/vorka.dat"
    mkdir -p "$case_dir/data/vorka"
    rm -rf "${case_dir:?}/$name"
    case $kind in
        folder) mkdir "$case_dir/$name" ;;
        fifo) mkfifo "$case_dir/$name" ;;
        zero) ln -s /dev/zero "$case_dir/$name" ;;
        link) ln -s "$case_dir/notes.txt" "$case_dir/$name" ;;
        dangling) ln -s "$case_dir/nowhere" "$case_dir/$name" ;;
        huge) truncate -s 70000000 "$case_dir/$name" ;;
        unwritable) ;;  # the file as the case has it; the limit comes with the run
    esac
}

# remember SKIP NAME: before a run, the snapshot of the case folder without SKIP and the state of
# the hostile file NAME, for the verdict after it.
remember() {
    skipped=$1 hostile=$2
    others_before=$(snapshot "$case_dir" "$skipped")
    self_before=$(hostile_state)
}

hostile_state() {
    (cd "$case_dir" && stat -c '%F %s %N' "$hostile" 2> /dev/null)
}

# verdict WHAT KIND STATUS EXPECTED_CODE EMPTY_MAY_STAY TEXT [PROBLEM]: after a run, counts a
# failure where the exit status is not the expected code, the output lacks the text, another file
# of the folder changed, or the hostile file changed (a new empty file is allowed where
# EMPTY_MAY_STAY is yes: what a disk on which no write succeeds leaves).
verdict() {
    local what=$1 kind=$2 status=$3 code=$4 empty_may_stay=$5 text=$6 problem=${7:-}
    local others_after self_after
    others_after=$(snapshot "$case_dir" "$skipped")
    self_after=$(hostile_state)
    [ "$self_before" = "$self_after" ] ||
        { [ "$empty_may_stay" = yes ] && [[ $self_after == "regular empty file 0 "* ]]; } ||
        problem="$problem; it became $self_after"
    [ "$status" = "$code" ] || problem="$problem; exit code $status, expected $code"
    [ -z "$text" ] || grep -qF -- "$text" "$case_dir.out" || problem="$problem; no '$text'"
    [ "$others_before" = "$others_after" ] ||
        problem="$problem; other files changed: $(diff <(echo "$others_before") <(echo "$others_after") | head -5)"
    if [ -n "$problem" ]; then
        echo "FAIL: $what, $kind: ${problem#; }"
        sed 's/^/  | /' "$case_dir.out" | head -5
        failures=$((failures + 1))
    fi
}

# check WHAT KIND NAME EXPECTED_CODE EXPECTED_TEXT COMMAND...: runs the command in the case folder
# under the limits, then checks its exit code, that its output holds the text and that nothing
# but the file NAME changed (an unwritable case may leave it a new empty file).
check() {
    local what=$1 kind=$2 name=$3 code=$4 text=$5
    shift 5
    local file_limit=true empty_may_stay=no
    remember "$name" "$name"
    [ "$kind" = unwritable ] && file_limit="ulimit -f 0; trap '' XFSZ" empty_may_stay=yes
    # The output through a pipe, which the file-size limit does not touch.
    (cd "$case_dir" && eval "$address_limit; $file_limit" &&
        exec timeout -k 1 20 env XDG_DATA_HOME="$case_dir/data" DISPLAY= WAYLAND_DISPLAY= \
            SDL_VIDEODRIVER= "$@") 2>&1 | cat > "$case_dir.out"
    verdict "$what" "$kind" "${PIPESTATUS[0]}" "$code" $empty_may_stay "$text"
}

# check_window WHAT KIND NAME TEXT ARGUMENT...: the window on SDL's dummy display, which needs no
# X server, started in the case folder under the limits with the arguments. After 3 s of play it
# is ended by SIGTERM, as a window manager closes it. It must still be running then, end with the
# code of a close (1), say the text, and leave the hostile file and every file of the player's as
# they were; the data folder is the port's own.
check_window() {
    local what=$1 kind=$2 name=$3 text=$4
    shift 4
    local file_limit=true problem= status=0 pid
    remember data "$name"
    [ "$kind" = unwritable ] && file_limit="ulimit -f 0; trap '' XFSZ"
    # timeout passes the SIGTERM on to the game.
    (cd "$case_dir" && eval "$address_limit; $file_limit" &&
        exec timeout -k 1 20 env TZ=UTC XDG_DATA_HOME="$case_dir/data" DISPLAY= WAYLAND_DISPLAY= \
            SDL_VIDEODRIVER=dummy "${window_program[@]}" --no-sound "$@") \
        > >(cat > "$case_dir.out") 2>&1 &
    pid=$!
    sleep 3
    kill -0 "$pid" 2> /dev/null || problem="it was no longer running after 3 s"
    kill -TERM "$pid" 2> /dev/null
    wait "$pid" || status=$?
    wait  # for the copy of its output
    verdict "$what" "$kind" "$status" 1 no "$text" "$problem"
}

case_number=0
# A script that would write over the player's file and above its folder, from the issue.
printf 'wait 7.5\nstate s.json\nsnap s.png\nkey Esc\n' > "$work/writes.script"
printf 'wait 3\nkey Esc\n' > "$work/leave.script"
# To the scores screen and back, then a game: Space drops, Esc ends it, a name is typed.
printf 'clock 2026-03-04T05:06:07\nwait 7\nkey r\nwait 5\nkey x\nwait 5\nkey Enter\nwait 3\nkey Space\nwait 2\nkey Esc\nwait 5\nkey M e\nwait 0.5\nkey Enter\nwait 3\nkey n\nwait 2\n' > "$work/game.script"

# The recording or script that is read.
for kind in folder fifo zero dangling huge; do
    prepare $kind game.vorka
    words=("it is a folder" "it is not a regular file" "it is not a regular file" "No such file" "more than the 67108864 allowed")
    case $kind in folder) i=0 ;; fifo) i=1 ;; zero) i=2 ;; dangling) i=3 ;; huge) i=4 ;; esac
    check "vorka-script's script" $kind game.vorka 2 "${words[$i]}" "$script_tool" game.vorka
    check "vorka --replay's recording" $kind game.vorka 2 "${words[$i]}" "${window_program[@]}" --replay game.vorka
done
prepare link game.vorka
cp "$work/leave.script" "$case_dir/notes.txt"
check "vorka-script's script through a link" link game.vorka 1 "" "$script_tool" game.vorka

# The files a script writes: never through a link, never into anything but a regular file.
for kind in folder fifo zero link dangling unwritable; do
    prepare $kind s.json
    cp "$work/writes.script" "$case_dir/w.script"
    check "a script's state file" $kind s.json 2 "line 2: cannot write 's.json'" "$script_tool" w.script
done

# vorka.img: the game's own message and exit code 1, or through a link to a real library, the title.
for kind in folder fifo zero dangling; do
    prepare $kind vorka.img
    cp "$work/leave.script" "$case_dir/l.script"
    check "vorka.img" $kind vorka.img 1 "Error opening VORKA.IMG image file." "$script_tool" l.script
done

# vorka.dat: never read through a link nor from anything but a regular file, never written so;
# the scores screen and a game go on (the game's message is on screen), and the program is
# stopped when its lines run out (exit code 0).
for kind in folder fifo zero link dangling; do
    prepare $kind vorka.dat
    cp "$work/game.script" "$case_dir/g.script"
    check "vorka.dat" $kind vorka.dat 0 "" "$script_tool" g.script
    [ ! -e "$case_dir/nowhere" ] || { echo "FAIL: vorka.dat, $kind: the link's target was made"; failures=$((failures + 1)); }
done
prepare unwritable vorka.dat
rm -f "$case_dir/vorka.dat"
cp "$work/game.script" "$case_dir/g.script"
check "vorka.dat missing" unwritable vorka.dat 0 "" "$script_tool" g.script

# window.conf: read before the display is sought, so that it is read here without one; kept as it
# is whatever it holds.
for kind in folder fifo zero dangling huge; do
    prepare $kind data/vorka/window.conf
    check "window.conf" $kind data/vorka/window.conf 1 "using the default window settings and leaving the file as it is" "${window_program[@]}" --no-sound
done

# The PCX input of vorka-make-library: refused, and the library it would replace left whole.
for kind in folder fifo zero dangling huge; do
    prepare $kind title.pcx
    check "vorka-make-library's picture" $kind title.pcx 1 "cannot read title.pcx" "$make_library" vorka.img title.pcx
done
# A picture the game's decoder refuses: the header of an 8-bit picture without its palette.
prepare folder title.pcx
rm -r "$case_dir/title.pcx"
{ printf '\x0a\x05\x01\x08\0\0\0\0\x0f\0\x0f\0'; head -c 53 /dev/zero; printf '\x01\x10\0'; head -c 60 /dev/zero; head -c 256 /dev/zero; } > "$case_dir/title.pcx"
check "vorka-make-library's picture the game cannot show" broken title.pcx 1 "is not a picture the game can show" "$make_library" vorka.img title.pcx
# Its output on a disk where no write succeeds: the old library stays whole, and no temporary.
prepare unwritable vorka.img
cp "$library" "$case_dir/vorka.img"
check "vorka-make-library's output" unwritable none 1 "cannot write vorka.img" "$make_library" vorka.img

# replays/ of the data folder and --record: the game plays on and says what it could not record.
prepare fifo data/vorka/replays
check_window "replays/" fifo data/vorka/replays "is not a folder of its own"
# FIFOs named as the recording of every second about now: the session takes the next free name.
prepare folder data/vorka/replays
now=$(date +%s)
for second in $(seq $((now - 2)) $((now + 20))); do
    mkfifo "$case_dir/data/vorka/replays/$(date -u -d "@$second" +%Y-%m-%dT%H-%M-%S).vorka"
done
check_window "replays/ entries named as the recording" fifo data/vorka/replays "" \
    --record data/played.vorka
[ "$(find "$case_dir/data/vorka/replays" -type p | wc -l)" = 23 ] &&
    grep -q '^expect ' "$case_dir/data/played.vorka" ||
    { echo "FAIL: replays/ entries named as the recording: a FIFO went, or the session was not recorded"; failures=$((failures + 1)); }
prepare folder data/vorka/replays
check_window "replays/ on a disk where no write succeeds" unwritable data/vorka/replays \
    "the rest of the session is not recorded there"
prepare link rec.vorka
check_window "--record" link rec.vorka "cannot write the recording 'rec.vorka': it is a symbolic link" \
    --record rec.vorka

if [ "$failures" -gt 0 ]; then
    echo "$failures hostile-file cases failed"
    exit 1
fi
echo "every hostile file was refused as it should be ($case_number cases)"
