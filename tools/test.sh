#!/bin/bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-packages.sh build-essential cmake ninja-build pkg-config libgtest-dev libpng-dev libbenchmark-dev clang-format git \
    libsdl2-dev libx11-dev xvfb xdotool imagemagick

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORKA_WERROR=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
