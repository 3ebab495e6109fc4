#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds the game and plays it in the player's data folder, where the
# best scores are kept between runs. Options are passed on to the game (tools/play.sh --help).
set -euo pipefail
# The paths of --record and --replay made absolute, before the game starts in the data folder.
source "$(dirname "$0")/../packaging/absolute-paths.sh"

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
cd "$source_dir"

tools/install-packages.sh build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev librsvg2-bin

cmake --preset release
cmake --build --preset release

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/vorka"
mkdir -p "$data_dir"
cp build/release/vorka.img "$data_dir/vorka.img"
cd "$data_dir"
exec "$source_dir/build/release/vorka" "$@"
