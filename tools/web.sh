#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds the game's web page into build/web/ and serves it on
# 127.0.0.1, printing the address.
#
# tools/web.sh [--build] [--port N]
#   --build   only build
#   --port N  serve on port N (default 8000)
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
cd "$source_dir"

build_only=0
port=8000
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build_only=1 ;;
        --port)
            [ $# -ge 2 ] || { echo "web.sh: --port needs a number" >&2; exit 2; }
            port=$2
            shift
            ;;
        *)
            echo "web.sh: unknown option $1" >&2
            echo "usage: tools/web.sh [--build] [--port N]" >&2
            exit 2
            ;;
    esac
    shift
done
[[ "$port" =~ ^[0-9]+$ ]] && [ "$port" -ge 1 ] && [ "$port" -le 65535 ] ||
    { echo "web.sh: not a port: $port" >&2; exit 2; }

tools/install-packages.sh build-essential cmake ninja-build bzip2 emscripten node-acorn python3

# Debian's zlib and libpng sources, built into the page's tools as the native build links them.
tools/web/fetch-sources.sh build/web-tools
cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/platform/web/emscripten.cmake" \
    -DVORKA_WEB_SOURCES="$source_dir/build/web-tools" -DVORKA_WEB_PAGE_DIR="$source_dir/build/web" \
    > build/web-tools/configure.log || { cat build/web-tools/configure.log; exit 1; }
cmake --build build/web-cmake

if [ "$build_only" -eq 1 ]; then
    exit 0
fi
echo "Vorka is at http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server --bind 127.0.0.1 --directory build/web "$port"
