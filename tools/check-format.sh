#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Fails when a C++ file of the project is not laid out as .clang-format says; with --fix, lays
# every such file out instead. New files count before they are added to git (only what
# .gitignore leaves out, such as build/, is skipped).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --fix ]; then
    format=(clang-format -i)
else
    format=(clang-format --dry-run --Werror)
fi
# A tracked file deleted from the worktree is listed too, and skipped.
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
    while IFS= read -r -d '' file; do
        [ -f "$file" ] && printf '%s\0' "$file"
    done | xargs -0 -r "${format[@]}"
