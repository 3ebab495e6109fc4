#!/bin/bash
# The installed game: each file in its place under a temporary DESTDIR, and the launcher, which
# starts the program in the player's data folder with a current image library.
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

manual=$usr/share/man/man6/vorka.6
[ -f "$manual" ] || fail "no manual page man6/vorka.6"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 > "$work/manual.txt") ||
    fail "man cannot show vorka.6"
[ -z "$warnings" ] || fail "vorka.6: $warnings"
for section in NAME SYNOPSIS DESCRIPTION KEYS FILES ENVIRONMENT 'EXIT STATUS'; do
    grep -qx "$section" "$work/manual.txt" || fail "vorka.6 has no section $section"
done

# The launcher, in a copy of the tree whose program is a stand-in that tells where it ran.
cp -a "$work/root" "$work/stand-in"
launcher=$work/stand-in/usr/games/vorka
library=$work/stand-in/usr/share/vorka/vorka.img
mkdir -p "$work/stand-in/usr/lib/games/vorka"
cat > "$work/stand-in/usr/lib/games/vorka/vorka" << 'EOF'
#!/bin/sh
pwd > "$RAN_IN"
exit 7
EOF
chmod +x "$work/stand-in/usr/lib/games/vorka/vorka"
export RAN_IN=$work/ran-in

# Runs the launcher with the given environment; its exit code goes to $code.
launch() {
    rm -f "$RAN_IN"
    code=0
    env -u XDG_DATA_HOME "$@" "$launcher" > /dev/null 2>&1 || code=$?
}

home=$work/home
data=$home/.local/share/vorka
mkdir -p "$home"
launch HOME="$home"
[ "$code" -eq 7 ] || fail "the launcher gave exit code $code, not the program's 7"
[ "$(cat "$RAN_IN")" = "$data" ] || fail "the program ran in $(cat "$RAN_IN"), not in $data"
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
echo "install test passed"
