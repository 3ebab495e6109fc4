#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every script the test suite runs through vorka-script runs through the WebAssembly build under
# node too, and both must leave the same bytes: snapshots, states, score files, output, exit code.
#
# script_replays_test.sh VORKA_TESTS WEB_TOOL
set -euo pipefail
tests=$(realpath "$1")
web_tool=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
[ -f "$web_tool" ] || { echo "FAIL: no WebAssembly vorka-script at $web_tool" >&2; exit 1; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
VORKA_SCRIPT_RUNNER="$here/both_tools.sh" VORKA_WEB_TOOL="$web_tool" VORKA_COMPARE_LOG="$log" \
    "$tests" --gtest_brief=1
if grep -q '^DIFFERENT' "$log"; then
    echo "FAIL: the WebAssembly build disagrees with the native build:" >&2
    grep -v '^same' "$log" >&2
    exit 1
fi
if ! grep -q '^same' "$log"; then
    echo "FAIL: no script ran through both builds" >&2
    exit 1
fi
echo "Both builds agree on $(grep -c '^same' "$log") runs of vorka-script."
