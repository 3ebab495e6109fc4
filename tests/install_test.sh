#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The installed game: each file in its place under a temporary DESTDIR in the games layout, the
# launcher, which starts the program in the player's data folder with a current image library,
# vorka-script's launcher, the manual pages and the AppStream metainfo. (The Debian package of
# this tree is the test of debian_package_test.sh.)
#
# install_test.sh BUILD_DIR with-program|without-program
set -euo pipefail

build=$(realpath "$1")
program=$2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

command -v desktop-file-validate > /dev/null ||
    fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
for tool in appstreamcli:appstream convert:imagemagick; do
    command -v "${tool%%:*}" > /dev/null ||
        fail "${tool%%:*} is missing (Debian package ${tool##*:})"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/root" cmake --install "$build" --prefix /usr > "$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
usr=$work/root/usr

# The files.
[ -x "$usr/games/vorka" ] || fail "no launcher at games/vorka"
cmp -s "$usr/share/games/vorka/vorka.img" "$build/vorka.img" ||
    fail "share/games/vorka/vorka.img differs"
[ ! -e "$usr/share/vorka" ] || fail "share/vorka/ outside the games layout"
[ -x "$usr/games/vorka-script" ] || fail "no launcher at games/vorka-script"
[ -x "$usr/lib/games/vorka/vorka-script" ] || fail "no program at lib/games/vorka/vorka-script"
if [ "$program" = with-program ]; then
    [ -x "$usr/lib/games/vorka/vorka" ] || fail "no program at lib/games/vorka/vorka"
    [ "$(head -c 4 "$usr/lib/games/vorka/vorka" | od -An -c | tr -d ' ')" = '177ELF' ] ||
        fail "lib/games/vorka/vorka is not a program"
else
    [ ! -e "$usr/lib/games/vorka/vorka" ] || fail "a program installed without the window"
fi

# The desktop entry is named after the AppStream id, the metainfo's own name.
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] && [ ${#metainfo[@]} = 1 ] || fail "not one metainfo file in share/metainfo"
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "${metainfo[0]}")
[ "$(basename "${metainfo[0]}")" = "$id.metainfo.xml" ] || fail "the metainfo is not named $id"
desktop=$usr/share/applications/$id.desktop
[ "$(ls "$usr/share/applications")" = "$id.desktop" ] ||
    fail "share/applications holds $(ls "$usr/share/applications"), not $id.desktop"
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop entry: $validation"
[ -z "$validation" ] || fail "desktop entry: $validation"
for line in Type=Application Name=Vorka Exec=vorka Icon=vorka Terminal=false \
    'Categories=Game;LogicGame;'; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done

for size in 48 128 256; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/vorka.png
    [ -f "$icon" ] || fail "no ${size}x${size} icon"
    [ "$(od -An -tx1 -N8 "$icon" | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
    # IHDR: width and height, big-endian, at bytes 16 to 23.
    read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$icon")
    width=$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))
    height=$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))
    [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
        fail "$icon is $width x $height, not $size x $size"
done
# The scalable icon: square, and drawn in more than a few colours when rendered.
svg=$usr/share/icons/hicolor/scalable/apps/vorka.svg
[ -f "$svg" ] || fail "no scalable icon"
[ "$(identify -format %wx%h "$svg" 2> /dev/null)" = 256x256 ] || fail "$svg is not 256 x 256"
colours=$(convert -background none "$svg" -resize 48x48 -colors 256 -unique-colors txt:- | tail -n +2 | wc -l)
[ "$colours" -ge 8 ] || fail "$svg renders in $colours colours"

# The manual pages: without a warning, each with its sections, the game's naming every option and
# every file it keeps.
manual_text() {
    local manual=$usr/share/man/man6/$1.6.gz
    [ -f "$manual" ] || fail "no manual page man6/$1.6.gz"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 > "$work/$1.txt") ||
        fail "man cannot show $1.6"
    [ -z "$warnings" ] || fail "$1.6: $warnings"
}
manual_text vorka
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS GAMEPAD RECORDINGS FILES ENVIRONMENT \
    'EXIT STATUS' 'SEE ALSO'; do
    grep -qx "$section" "$work/vorka.txt" || fail "vorka.6 has no section $section"
done
for word in --help --version --fullscreen --window --scale --no-sound --record --replay --pause-at F12 Tab \
    vorka.dat vorka.img window.conf replays/ screenshots/ /usr/share/games/vorka/vorka.img \
    'vorka-script(6)'; do
    grep -qF -- "$word" "$work/vorka.txt" || fail "vorka.6 does not name $word"
done
tr -s '[:space:]' ' ' < "$work/vorka.txt" | grep -qF 'the 20 newest are kept' ||
    fail "vorka.6 does not say that the 20 newest recordings are kept"
manual_text vorka-script
for section in NAME SYNOPSIS DESCRIPTION 'SCRIPT LINES' FILES 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
    grep -qx "$section" "$work/vorka-script.txt" || fail "vorka-script.6 has no section $section"
done
for word in clock scores library key wait close expect snap state vorka.img vorka.dat 'vorka(6)'; do
    grep -qw -- "$word" "$work/vorka-script.txt" || fail "vorka-script.6 does not name $word"
done

# The software centres' description: valid offline, with a screenshot and the content rating,
# launching the desktop entry.
validation=$(appstreamcli validate --pedantic --no-net "${metainfo[0]}" 2>&1) ||
    fail "appstreamcli refuses the metainfo: $validation"
for element in '<content_rating type="oars-1.1"' '<screenshot type="default">' '<image' \
    '<project_license>GPL-2.0-or-later</project_license>' \
    "<launchable type=\"desktop-id\">$id.desktop</launchable>"; do
    grep -qF "$element" "${metainfo[0]}" || fail "the metainfo lacks $element"
done

# The launcher, in a copy of the tree whose program is a stand-in that tells where it ran.
cp -a "$work/root" "$work/stand-in"
launcher=$work/stand-in/usr/games/vorka
library=$work/stand-in/usr/share/games/vorka/vorka.img
mkdir -p "$work/stand-in/usr/lib/games/vorka"
cat > "$work/stand-in/usr/lib/games/vorka/vorka" << 'EOF'
#!/bin/sh
pwd > "$RAN_IN"
printf '%s\n' "$@" >> "$RAN_IN"
exit 7
EOF
chmod +x "$work/stand-in/usr/lib/games/vorka/vorka"
export RAN_IN=$work/ran-in

# Runs the launcher with the given environment (NAME=VALUE first) and options; its exit code goes
# to $code.
launch() {
    rm -f "$RAN_IN"
    code=0
    local settings=()
    while [ $# -gt 0 ] && [[ "$1" == *=* ]]; do
        settings+=("$1")
        shift
    done
    env -u XDG_DATA_HOME "${settings[@]}" "$launcher" "$@" > /dev/null 2>&1 || code=$?
}

home=$work/home
data=$home/.local/share/vorka
mkdir -p "$home"
launch HOME="$home"
[ "$code" -eq 7 ] || fail "the launcher gave exit code $code, not the program's 7"
[ "$(cat "$RAN_IN")" = "$data" ] || fail "the program ran in $(cat "$RAN_IN"), not in $data"
launch HOME="$home" --scale integer --window '1000x800'
[ "$(cat "$RAN_IN")" = "$(printf '%s\n' "$data" --scale integer --window 1000x800)" ] ||
    fail "the launcher did not pass the options on: $(cat "$RAN_IN")"
cmp -s "$data/vorka.img" "$library" || fail "no current vorka.img in a new data folder"

echo "scores" > "$data/vorka.dat"
echo "an older library" > "$data/vorka.img"
touch -d 2000-01-01 "$data/vorka.img"
launch HOME="$home"
cmp -s "$data/vorka.img" "$library" || fail "an older vorka.img was not replaced"
[ "$(cat "$data/vorka.dat")" = scores ] || fail "the launcher changed vorka.dat"

echo "a newer library" > "$data/vorka.img"
touch -d '+1 day' "$data/vorka.img"
launch HOME="$home"
[ "$(cat "$data/vorka.img")" = "a newer library" ] || fail "a newer vorka.img was replaced"

mkdir -p "$work/bin"
ln -s "$launcher" "$work/bin/vorka"
launcher=$work/bin/vorka
launch HOME="$home" XDG_DATA_HOME="$work/xdg"
[ "$code" -eq 7 ] || fail "through a link the launcher gave exit code $code"
[ "$(cat "$RAN_IN")" = "$work/xdg/vorka" ] || fail "XDG_DATA_HOME was not followed"
cmp -s "$work/xdg/vorka/vorka.img" "$library" || fail "no vorka.img under XDG_DATA_HOME"

# The real program with no display to open: SDL may only try X11, which has no server here, so
# that the test never takes over a console.
if [ "$program" = with-program ]; then
    home=$work/home-no-display
    mkdir -p "$home"
    code=0
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME SDL_VIDEODRIVER=x11 \
        HOME="$home" "$usr/games/vorka" 2> "$work/no-display.err") || code=$?
    [ "$code" -eq 1 ] || fail "with no display the game gave exit code $code: $(cat "$work/no-display.err")"
    [ "$output" = "Sorry, this program requires a 640 x 350 VGA graphics mode." ] && grep -q "no X or Wayland display" "$work/no-display.err" ||
        fail "with no display the game said: $output"
    cmp -s "$home/.local/share/vorka/vorka.img" "$usr/share/games/vorka/vorka.img" ||
        fail "no vorka.img in the data folder of the real program"
fi

# vorka-script's launcher runs the tool in the current folder, which it first gives the installed
# image library; a library of the player's own stays.
printf 'wait 2\nsnap title.png\n' > "$work/title.script"
mkdir "$work/replay"
code=0
(cd "$work/replay" && "$usr/games/vorka-script" ../title.script) > "$work/replay.out" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "vorka-script gave exit code $code: $(cat "$work/replay.out")"
cmp -s "$work/replay/vorka.img" "$usr/share/games/vorka/vorka.img" ||
    fail "vorka-script did not copy the image library into a folder without one"
[ -f "$work/replay/title.png" ] || fail "vorka-script wrote no snapshot in the current folder"
echo "a library of the player's own" > "$work/replay/vorka.img"
code=0
(cd "$work/replay" && "$usr/games/vorka-script" ../title.script) > /dev/null 2>&1 || code=$?
[ "$(cat "$work/replay/vorka.img")" = "a library of the player's own" ] ||
    fail "vorka-script replaced the image library of the current folder"
echo "install test passed"
