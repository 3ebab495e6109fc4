#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The page's zlib and libpng sources are found when the archive no longer serves the revision the
# machine has installed: the newest revision of the same upstream version is taken in silence, and
# an upstream version gone from the archive is one line on standard error, not a failed build.
#
# fetch_sources_test.sh FETCH_SCRIPT
set -uo pipefail
fetch=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# override, what must be taken, how many lines on standard error
cases=("1.6.39-2+deb12u999|libpng1.6=1.6.39-*|0"
    "1.6.1-1|libpng1.6=*|1")
for case in "${cases[@]}"; do
    IFS='|' read -r override taken lines <<< "$case"
    folder="$work/$override"
    if ! VORKA_WEB_PNG_VERSION=$override "$fetch" "$folder" > "$work/out" 2> "$work/err"; then
        fail "$override: the fetch failed: $(cat "$work/err")"
        continue
    fi
    [ -f "$folder/libpng/png.c" ] && [ -f "$folder/zlib/deflate.c" ] ||
        fail "$override: no sources unpacked"
    # shellcheck disable=SC2053
    [[ "$(grep '^libpng1.6=' "$folder/versions")" == $taken ]] ||
        fail "$override: took $(grep '^libpng1.6=' "$folder/versions"), not $taken"
    [ "$(wc -l < "$work/err")" -eq "$lines" ] ||
        fail "$override: $lines lines on standard error expected, got: $(cat "$work/err")"
    [ "$lines" -eq 0 ] || grep -q "libpng1.6 1.6.1 is no longer in the archive" "$work/err" ||
        fail "$override: the line does not name what is missing: $(cat "$work/err")"
done
[ "$failures" -eq 0 ] && echo "fetch: all cases passed"
[ "$failures" -eq 0 ]
