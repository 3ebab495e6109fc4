#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Remakes golden pictures on purpose: runs the suite with VORKA_REMAKE_GOLDEN=NAME, so that the
# test that compares tests/data/golden/NAME.png writes the picture it made over it. Look at the
# new picture, and at the spot checks of its test, before you commit it.
set -euo pipefail
usage="usage: tools/remake-golden.sh [--build DIR] NAME... (DIR defaults to build/dev; NAME is a
picture in tests/data/golden/ without its .png)"
cd "$(dirname "$0")/.."
build=build/dev
if [ "${1:-}" = --build ]; then
    [ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
    build=$2
    shift 2
fi
[ $# -ge 1 ] || { echo "$usage" >&2; exit 2; }
suite="$build/tests/vorka_tests"
[ -x "$suite" ] || { echo "remake-golden: no $suite: build first (cmake --build --preset dev)" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for name in "$@"; do
    if [[ ! "$name" =~ ^[a-z0-9_]+$ ]] || [ ! -f "tests/data/golden/$name.png" ]; then
        echo "remake-golden: no golden named '$name' in tests/data/golden/" >&2
        exit 2
    fi
    VORKA_REMAKE_GOLDEN=$name "$suite" > "$log" 2>&1 || true
    if ! grep -q "^remade .*/golden/$name\.png$" "$log"; then
        echo "remake-golden: no test remade $name.png:" >&2
        grep -E '^\[  FAILED  \]|Failure' "$log" >&2 || true
        exit 1
    fi
    echo "tests/data/golden/$name.png remade"
done
