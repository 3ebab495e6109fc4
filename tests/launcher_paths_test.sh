#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Both launchers (tools/play.sh and the installed vorka) start the game in the data folder; the
# paths given to --record and --replay, in both forms, still name the files where the player
# stands. The game here is a stand-in that prints its folder and arguments.
#
# launcher_paths_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

stand_in() {
    mkdir -p "$(dirname "$1")"
    printf '#!/bin/sh\necho "folder $PWD"\nfor a in "$@"; do echo "arg $a"; done\n' > "$1"
    chmod +x "$1"
}

# The installed tree: the launcher, a stand-in game and its library.
stand_in "$work/installed/lib/games/vorka/vorka"
mkdir -p "$work/installed/games" "$work/installed/share/games/vorka"
cp "$source_dir/packaging/vorka.sh" "$work/installed/games/vorka"
cp "$source_dir/packaging/absolute-paths.sh" "$work/installed/lib/games/vorka/"
touch "$work/installed/share/games/vorka/vorka.img"

# A source tree for play.sh: its installer and cmake stand in, the build is already there.
mkdir -p "$work/source/tools" "$work/source/packaging" "$work/bin" "$work/source/build/release"
cp "$source_dir/tools/play.sh" "$work/source/tools/"
cp "$source_dir/packaging/absolute-paths.sh" "$work/source/packaging/"
printf '#!/bin/sh\n' > "$work/source/tools/install-packages.sh"
printf '#!/bin/sh\n' > "$work/bin/cmake"
chmod +x "$work/source/tools/install-packages.sh" "$work/bin/cmake"
stand_in "$work/source/build/release/vorka"
touch "$work/source/build/release/vorka.img"

mkdir -p "$work/here/rs1"
expected_folder="folder $work/data/vorka"
for launcher in "$work/installed/games/vorka" "$work/source/tools/play.sh"; do
    output=$(cd "$work/here" && XDG_DATA_HOME="$work/data" PATH="$work/bin:$PATH" "$launcher" \
        --record here.vorka --replay=rs1/game1.vorka --fullscreen --record "/abs/x.vorka" \
        --replay "a b.vorka")
    expected="$expected_folder
arg --record
arg $work/here/here.vorka
arg --replay=$work/here/rs1/game1.vorka
arg --fullscreen
arg --record
arg /abs/x.vorka
arg --replay
arg $work/here/a b.vorka"
    if [ "$output" != "$expected" ]; then
        echo "FAIL: $launcher gave:"
        echo "$output" | sed 's/^/  | /'
        failures=$((failures + 1))
    fi
done
[ "$failures" = 0 ] || exit 1
echo "both launchers pass the paths where the player stands"
