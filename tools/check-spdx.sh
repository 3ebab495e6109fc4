#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every source file of the project, tracked or new, names its licence in one SPDX line among its
# first three: GPL-2.0-or-later, but for the font's glyphs, which keep their own licence. In a
# folder that git does not know (the planted twin of the test) every file there is read.
#
# check-spdx.sh [FOLDER]   (the project's root by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

licence_of() {
    case "$1" in
        platform/font_8x14.cpp) echo LicenseRef-XFree86 ;;
        *) echo GPL-2.0-or-later ;;
    esac
}

files() {
    if git rev-parse --show-prefix > /dev/null 2>&1 && [ -z "$(git rev-parse --show-prefix)" ]; then
        git ls-files -z --cached --others --exclude-standard
    else
        find . -type f -printf '%P\0'
    fi
}

missing=0
while IFS= read -r -d '' file; do
    case "$file" in
        *.cpp | *.h | *.js | *.mjs | *.css | *.html | *.sh | *.py | *.cmake | CMakeLists.txt | */CMakeLists.txt) ;;
        *) continue ;;
    esac
    [ -f "$file" ] || continue
    if ! head -n 3 "$file" | grep -qF "SPDX-License-Identifier: $(licence_of "$file")"; then
        echo "$file: no line 'SPDX-License-Identifier: $(licence_of "$file")' among its first three"
        missing=$((missing + 1))
    fi
done < <(files)
[ "$missing" -eq 0 ] || { echo "$missing files without their licence line"; exit 1; }
