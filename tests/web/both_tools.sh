#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Stands in front of vorka-script in the test suite (VORKA_SCRIPT_RUNNER): runs the WebAssembly
# build under node on a copy of the current folder, then the native build here, and writes to
# $VORKA_COMPARE_LOG whether the two agreed on the exit code, the output and every file they left
# (snapshots by their pixels, every other file by its bytes).
# The native run's output and exit code go back to the test.
#
# both_tools.sh NATIVE_TOOL [OPTION]... SCRIPT|LINK   (with VORKA_WEB_TOOL and VORKA_COMPARE_LOG set)
set -uo pipefail
native=$1
shift
script=${!#}
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -a . "$copy/here"
(cd "$copy/here" && node --no-experimental-fetch "$VORKA_WEB_TOOL" "$@" > "$copy/web.out" 2>&1)
web_code=$?
"$native" "$@" > "$copy/native.out" 2>&1
native_code=$?
cat "$copy/native.out"

# The script's text: the file's, or the argument itself when it is a link.
script_text() {
    if [ -f "$script" ]; then cat "$script"; else printf '%s\n' "$script"; fi
}

differences=()
[ "$web_code" = "$native_code" ] || differences+=("exit code $web_code, native $native_code")
cmp -s "$copy/web.out" "$copy/native.out" || differences+=("output differs")
# Snapshots count as the same when their pixels are: the bytes of a PNG also depend on the
# version of zlib and libpng each build was given.
while IFS= read -r line; do
    if [[ "$line" =~ ^Files\ (.+\.png)\ and\ (.+\.png)\ differ$ ]] &&
        compare -metric AE "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" null: 2> /dev/null; then
        continue
    fi
    differences+=("$line")
done < <(diff -rq "$copy/here" . 2>&1)
{
    if [ ${#differences[@]} -eq 0 ]; then
        echo "same: $(script_text | cksum | cut -d' ' -f1) $(ls | tr '\n' ' ')"
    else
        echo "DIFFERENT in $PWD:"
        printf '  %s\n' "${differences[@]}"
        script_text | sed 's/^/  | /'
    fi
} >> "$VORKA_COMPARE_LOG"
exit "$native_code"
