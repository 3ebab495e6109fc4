#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, builds everything and runs every test: the suite as the game ships,
# the suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzzer for a
# minute.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-packages.sh build-essential cmake ninja-build pkg-config libgtest-dev libpng-dev libbenchmark-dev clang-format git \
    libsdl2-dev libx11-dev xvfb xdotool imagemagick netpbm time x11-xserver-utils \
    clang desktop-file-utils openbox x11-utils lintian appstream dpkg-dev debhelper librsvg2-bin file \
    bzip2 emscripten node-acorn chromium firefox-esr python3 \
    libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpqxx-dev libssl-dev postgresql-15
# The sanitizers' runtime is named by the version of the clang installed.
clang_major=$(clang -dumpversion | cut -d. -f1)
tools/install-packages.sh "libclang-rt-$clang_major-dev"

# Each build is a preset of CMakePresets.json, so that one of its steps can be run by hand alone.
# With the web page: its WebAssembly vorka-script under node and the page in headless Chromium.
cmake --preset test
cmake --build --preset test
ctest --preset test -j "$(nproc)"

# Under the sanitizers every report, also one from a program that a test starts, is written to a
# file in build/asan/reports: any file there fails the run, whatever the test made of the exit.
# Built with clang, whose one runtime writes the reports of both sanitizers to those files (the
# test presets set the options). The soak plays fewer games here, as each costs ten times as much.
# The tests of the real window run without the leak check: Mesa's GL driver leaks and is unloaded
# before the check, so that its leaks cannot be told from ours; every other report still counts.
cmake --preset asan
cmake --build --preset asan
reports="$PWD/build/asan/reports"
rm -rf "$reports"
mkdir -p "$reports"
status=0
ctest --preset asan -j "$(nproc)" || status=$?
ctest --preset asan-window -j "$(nproc)" || status=$?
if [ -n "$(ls -A "$reports")" ]; then
    echo "Sanitizer reports:"
    cat "$reports"/*
    status=1
fi
[ "$status" -eq 0 ]

# Each fuzzer for 60 seconds, all at once, from its seeds and the inputs that once failed; a
# crash leaves the input in build/fuzzers/artifacts, to be kept in tests/data/fuzz/<harness>/.
cmake --preset fuzzers
cmake --build --preset fuzzers
harnesses=(image_library score_file script_parser script_run window_settings options
           recording_link)
pids=()
for harness in "${harnesses[@]}"; do
    mkdir -p "build/fuzzers/corpus/$harness" build/fuzzers/artifacts
    dictionary=()
    [ -f "fuzz/$harness.dict" ] && dictionary=("-dict=$PWD/fuzz/$harness.dict")
    "build/fuzzers/fuzz/${harness}_fuzzer" -max_total_time=60 -timeout=10 -rss_limit_mb=2048 \
        -max_len=4096 "${dictionary[@]}" -artifact_prefix="$PWD/build/fuzzers/artifacts/$harness-" \
        "$PWD/build/fuzzers/corpus/$harness" "$PWD/tests/data/fuzz/$harness" \
        > "build/fuzzers/$harness.log" 2>&1 &
    pids+=($!)
done
for i in "${!harnesses[@]}"; do
    if wait "${pids[$i]}"; then
        echo "fuzz ${harnesses[$i]}: $(grep -E '^Done' "build/fuzzers/${harnesses[$i]}.log")"
    else
        echo "fuzz ${harnesses[$i]} FAILED:"
        tail -n 40 "build/fuzzers/${harnesses[$i]}.log"
        status=1
    fi
done
exit "$status"
