#!/bin/bash
# The installed game: each file in its place under a temporary DESTDIR, the launcher, which
# starts the program in the player's data folder with a current image library, the AppStream
# metainfo, and the Debian package, which lintian passes without errors.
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
for tool in appstreamcli:appstream lintian:lintian dpkg-shlibdeps:dpkg-dev file:file; do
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
cmp -s "$usr/share/vorka/vorka.img" "$build/vorka.img" || fail "share/vorka/vorka.img differs"
if [ "$program" = with-program ]; then
    [ -x "$usr/lib/games/vorka/vorka" ] || fail "no program at lib/games/vorka/vorka"
    [ "$(head -c 4 "$usr/lib/games/vorka/vorka" | od -An -c | tr -d ' ')" = '177ELF' ] ||
        fail "lib/games/vorka/vorka is not a program"
else
    [ ! -e "$usr/lib/games/vorka/vorka" ] || fail "a program installed without the window"
fi

desktop=$usr/share/applications/vorka.desktop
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

manual=$usr/share/man/man6/vorka.6.gz
[ -f "$manual" ] || fail "no manual page man6/vorka.6.gz"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 > "$work/manual.txt") ||
    fail "man cannot show vorka.6"
[ -z "$warnings" ] || fail "vorka.6: $warnings"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS GAMEPAD FILES ENVIRONMENT 'EXIT STATUS'; do
    grep -qx "$section" "$work/manual.txt" || fail "vorka.6 has no section $section"
done
for option in --help --version --fullscreen --window --scale --no-sound --record --replay F12; do
    grep -qw -- "$option" "$work/manual.txt" || fail "vorka.6 does not name $option"
done

# The software centres' description: valid offline, with a screenshot and the content rating,
# launching the desktop entry.
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] && [ ${#metainfo[@]} = 1 ] || fail "not one metainfo file in share/metainfo"
validation=$(appstreamcli validate --no-net "${metainfo[0]}" 2>&1) ||
    fail "appstreamcli refuses the metainfo: $validation"
for element in '<content_rating type="oars-1.1"' '<screenshot type="default">' '<image' \
    '<launchable type="desktop-id">vorka.desktop</launchable>'; do
    grep -qF "$element" "${metainfo[0]}" || fail "the metainfo lacks $element"
done

# The launcher, in a copy of the tree whose program is a stand-in that tells where it ran.
cp -a "$work/root" "$work/stand-in"
launcher=$work/stand-in/usr/games/vorka
library=$work/stand-in/usr/share/vorka/vorka.img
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
    [ "$output" = "Sorry, this program requires a 640 x 350 VGA graphics mode." ] ||
        fail "with no display the game said: $output"
    cmp -s "$home/.local/share/vorka/vorka.img" "$usr/share/vorka/vorka.img" ||
        fail "no vorka.img in the data folder of the real program"
fi
# The Debian package: the installed tree under /usr, the launcher in /usr/games, dependencies
# computed from the program, and no error from lintian (its warnings are shown).
if [ "$program" = with-program ]; then
    cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1 ||
        fail "cpack failed: $(cat "$work/cpack.log")"
    debs=("$work"/deb/vorka_*.deb)
    deb=${debs[0]}
    [ -f "$deb" ] || fail "cpack made no .deb: $(cat "$work/cpack.log")"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libc6 libsdl2-2.0-0 libpng16-16 libstdc++6; do
        [[ "$depends" == *"$library "* ]] || fail "the package does not depend on $library: $depends"
    done
    dpkg-deb -x "$deb" "$work/unpacked"
    (cd "$work/root" && find . -type f | sort) > "$work/installed.list"
    (cd "$work/unpacked" && find . -type f | sort) > "$work/packaged.list"
    diff "$work/installed.list" "$work/packaged.list" > "$work/lists.diff" ||
        fail "the package holds other files than the install: $(cat "$work/lists.diff")"
    [ -x "$work/unpacked/usr/games/vorka" ] || fail "the package has no launcher in /usr/games"
    for doc in copyright changelog.gz; do
        [ -f "$work/unpacked/usr/share/doc/vorka/$doc" ] || fail "the package has no $doc"
    done
    lintian --fail-on error --tag-display-limit 0 "$deb" > "$work/lintian.log" 2>&1 ||
        fail "lintian: $(cat "$work/lintian.log")"
    if grep -q '^W: ' "$work/lintian.log"; then
        grep '^W: ' "$work/lintian.log" >&2
    fi
    dpkg-deb -I "$deb" > /dev/null || fail "dpkg-deb cannot read the package"
fi
echo "install test passed"
