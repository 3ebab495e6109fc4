#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian package as a games packager checks it, in two steps that share OUT_DIR:
#
# debian_package_test.sh build SOURCE_DIR OUT_DIR
#   builds the source and binary packages in a fresh copy of the source tree (its files as git
#   knows them, nothing of any build tree), runs the headless suite at build time, and has
#   lintian -I --pedantic pass both packages;
# debian_package_test.sh install SOURCE_DIR OUT_DIR
#   installs the .deb, validates its desktop entry and metainfo, starts /usr/games/vorka under
#   Xvfb from a fresh home and sees its title, has the packaged vorka-script replay the session
#   to its recorded end, and purges the package: nothing of it stays.
#
# Installing needs root: without it, the install step exits with 77, which ctest shows as a
# skip. A vorka package installed before the test is never replaced: that is a skip too.
set -euo pipefail

step=$1
source=$(realpath "$2")
out=$3
mkdir -p "$out"
out=$(realpath "$out")

source "$source/tests/e2e/window_helpers.sh"

SKIPPED=77

# require_packaged TOOL:PACKAGE...: each tool must be on the path.
require_packaged() {
    local pair
    for pair in "$@"; do
        command -v "${pair%%:*}" > /dev/null ||
            fail "${pair%%:*} is missing (Debian package ${pair##*:})"
    done
}

build_packages() {
    require_packaged dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian
    rm -rf "${out:?}"/*
    local copy=$out/vorka
    mkdir "$copy"
    if git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
        # Tracked and new files as they stand in the work tree, without the deleted ones.
        (cd "$source" && git ls-files -z --cached --others --exclude-standard |
            while IFS= read -r -d '' file; do
                [ -e "$file" ] && printf '%s\0' "$file"
            done | tar --null -T - -cf -) | tar -C "$copy" -xf -
    else
        tar -C "$source" --exclude='./build*' -cf - . | tar -C "$copy" -xf -
    fi

    local jobs
    jobs=$(nproc)
    [ "$jobs" -le 4 ] || jobs=4
    (cd "$out" && dpkg-source -b vorka > "$out/source.log" 2>&1) ||
        fail "dpkg-source failed: $(tail -n 30 "$out/source.log")"
    (cd "$copy" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b \
        > "$out/build.log" 2>&1) || fail "dpkg-buildpackage failed: $(tail -n 60 "$out/build.log")"
    grep -q '^100% tests passed' "$out/build.log" || fail "the build ran no tests"

    # Any tag but an experimental one fails (info tags too, which only -I shows); those are shown.
    local changes=("$out"/vorka_*.changes) dsc=("$out"/vorka_*.dsc)
    lintian -I --pedantic -E --fail-on error,warning,info,pedantic --tag-display-limit 0 \
        "${dsc[0]}" "${changes[0]}" > "$out/lintian.log" 2>&1 ||
        fail "lintian: $(grep -v 'root privileges' "$out/lintian.log")"
    grep '^X: ' "$out/lintian.log" >&2 || true
    echo "package built and linted"
}

# Runs dpkg, waiting while another program holds its lock.
run_dpkg() {
    local _
    for _ in $(seq 1 60); do
        if dpkg "$@" > "$work/dpkg.log" 2>&1; then
            return 0
        fi
        grep -q 'lock' "$work/dpkg.log" || return 1
        sleep 5
    done
    return 1
}

# The paths of the package that are not on the machine now.
absent_paths() {
    local path
    dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|; s|/$||' | grep -v '^$' |
        while IFS= read -r path; do
            [ -e "$path" ] || echo "$path"
        done
}

# Whatever is named after the game where packages put a game's files and dpkg its own.
named_after_the_game() {
    find /usr/games /usr/lib/games /usr/share/games /usr/share/applications /usr/share/metainfo \
        /usr/share/icons /usr/share/man/man6 /usr/share/doc /var/lib/dpkg/info -iname '*vorka*' \
        2> /dev/null | sort
}

installed=
purge_if_installed() {
    if [ -n "$installed" ]; then
        dpkg --purge vorka > /dev/null 2>&1 || true
    fi
    cleanup
}

install_package() {
    local debs=("$out"/vorka_*_*.deb)
    [ -f "${debs[0]}" ] || fail "no .deb in $out: the build step makes it"
    local deb=${debs[0]}
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: installing the package needs root; it was built and linted, not installed"
        exit $SKIPPED
    fi
    if dpkg-query -W -f='${Status}' vorka 2> /dev/null | grep -q 'ok installed'; then
        echo "SKIP: a vorka package is installed on this machine already; the test does not" \
            "replace it (dpkg --purge vorka, then run the test)"
        exit $SKIPPED
    fi
    require_tools Xvfb xdotool import convert compare
    require_packaged desktop-file-validate:desktop-file-utils appstreamcli:appstream

    [ -z "$(named_after_the_game)" ] ||
        fail "files named after the game before it is installed: $(named_after_the_game)"
    absent_paths "$deb" > "$work/absent.before"
    trap purge_if_installed EXIT
    installed=1
    run_dpkg -i "$deb" || fail "dpkg -i failed: $(cat "$work/dpkg.log")"

    local file
    for file in /usr/games/vorka /usr/games/vorka-script /usr/lib/games/vorka/vorka \
        /usr/lib/games/vorka/vorka-script; do
        [ -x "$file" ] || fail "no program $file"
    done
    for file in /usr/share/games/vorka/vorka.img /usr/share/man/man6/vorka.6.gz \
        /usr/share/man/man6/vorka-script.6.gz /usr/share/icons/hicolor/scalable/apps/vorka.svg; do
        [ -f "$file" ] || fail "no $file"
    done
    cmp -s /usr/share/doc/vorka/copyright "$source/debian/copyright" ||
        fail "/usr/share/doc/vorka/copyright is not debian/copyright"

    local id
    id=$(sed -n 's/^X-Vorka-Appstream-Id: *//p' "$source/debian/control")
    local validation
    validation=$(desktop-file-validate "/usr/share/applications/$id.desktop" 2>&1) &&
        [ -z "$validation" ] || fail "desktop entry $id.desktop: $validation"
    validation=$(appstreamcli validate --pedantic --no-net \
        "/usr/share/metainfo/$id.metainfo.xml" 2>&1) ||
        fail "appstreamcli refuses $id.metainfo.xml: $validation"

    # The title as the packaged vorka-script draws it, in a folder without an image library, and
    # as the window must show it.
    mkdir "$work/expected"
    printf 'wait 2\nsnap title.png\n' > "$work/expected/title.script"
    (cd "$work/expected" && /usr/games/vorka-script title.script) ||
        fail "the packaged vorka-script could not draw the title"
    as_window_shows "$work/expected/title.png" "$work/title.png"

    # The game from a fresh home, as a player starts it: the title shows, Esc leaves.
    local home=$work/home
    mkdir "$home"
    start_xvfb
    env -u XDG_DATA_HOME HOME="$home" /usr/games/vorka --record "$work/session.vorka" \
        > "$work/game.out" 2> "$work/game.err" &
    game_pid=$!
    local _ wrong=307200
    for _ in $(seq 1 600); do
        window=$(window_id)
        [ -n "$window" ] && break
        kill -0 "$game_pid" 2> /dev/null ||
            fail "the game ended before its window appeared: $(cat "$work/game.out" "$work/game.err")"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window appeared in 60 s: $(cat "$work/game.out" "$work/game.err")"
    for _ in $(seq 1 100); do
        if import -window "$window" "$work/shown.png" 2> /dev/null; then
            wrong=$(differing "$work/shown.png" "$work/title.png")
            [ $((wrong * 100)) -lt 307200 ] && break
        fi
        sleep 0.1
    done
    [ $((wrong * 100)) -lt 307200 ] || fail "the title never showed: $wrong pixels differ"
    xdotool windowfocus --sync "$window"
    xdotool key Escape
    wait_for_end 30
    [ "$game_code" = 1 ] || fail "the game gave exit code $game_code: $(cat "$work/game.err")"
    [ ! -s "$work/game.err" ] || fail "the game said on standard error: $(cat "$work/game.err")"
    local data=$home/.local/share/vorka
    cmp -s "$data/vorka.img" /usr/share/games/vorka/vorka.img ||
        fail "the launcher put no vorka.img into $data"
    [ -f "$data/window.conf" ] || fail "the game kept no window.conf in $data"
    [ -s "$work/session.vorka" ] || fail "the game wrote no recording"

    # The packaged vorka-script replays the session to its recorded end, where the game ended
    # itself (exit code 1); a replay that ends elsewhere says so and exits with 3.
    mkdir "$work/replay"
    local code=0
    (cd "$work/replay" && /usr/games/vorka-script "$work/session.vorka") \
        > "$work/replay.out" 2>&1 || code=$?
    [ "$code" = 1 ] && [ ! -s "$work/replay.out" ] ||
        fail "vorka-script replayed the session with exit code $code: $(cat "$work/replay.out")"

    # Purged, the package leaves nothing where a game's files go.
    run_dpkg --purge vorka || fail "dpkg --purge failed: $(cat "$work/dpkg.log")"
    installed=
    dpkg-query -W -f='${Status}' vorka 2> /dev/null | grep -q 'ok installed' &&
        fail "vorka is still installed after the purge"
    [ -z "$(named_after_the_game)" ] || fail "the purge left $(named_after_the_game)"
    absent_paths "$deb" > "$work/absent.after"
    diff "$work/absent.before" "$work/absent.after" > "$work/absent.diff" ||
        fail "the purge left what the package brought: $(grep '^<' "$work/absent.diff")"
    echo "package installed, played, replayed and purged"
}

case $step in
build) build_packages ;;
install) install_package ;;
*) fail "unknown step '$step' (build or install)" ;;
esac
