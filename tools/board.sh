#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds vorka-board and starts it on 127.0.0.1 with its SQLite file
# in the data folder, printing the address.
#
# tools/board.sh [--port N] [vorka-board options...]
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
cd "$source_dir"

port=8100
if [ "${1:-}" = "--port" ]; then
    [ $# -ge 2 ] && [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge 1 ] && [ "$2" -le 65535 ] ||
        { echo "board.sh: --port needs a port number" >&2; exit 2; }
    port=$2
    shift 2
fi

tools/install-packages.sh build-essential cmake ninja-build pkg-config libpng-dev \
    libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libssl-dev

cmake -S . -B build/board -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORKA_BUILD_TESTS=OFF \
    -DVORKA_BUILD_WINDOW=OFF -DVORKA_BUILD_BOARD=ON
cmake --build build/board --target vorka-board vorka-script vorka_image

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/vorka"
mkdir -p "$data_dir"
echo "The board is at http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec build/board/board/vorka-board --listen 127.0.0.1 --port "$port" \
    --database "$data_dir/board.sqlite" --vorka-script build/board/tools/vorka-script \
    --image build/board/vorka.img --page "http://127.0.0.1:8000/" "$@"
