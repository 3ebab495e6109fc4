#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the npm packages of the web page's browser test (tests/web/package-lock.json) into the
# folder given, without any browser download: the test drives Debian's chromium.
#
# install-npm.sh FOLDER
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
folder=$(realpath -m "$1")
mkdir -p "$folder"
if cmp -s "$source_dir/tests/web/package-lock.json" "$folder/package-lock.json" &&
    [ -d "$folder/node_modules/puppeteer-core" ]; then
    exit 0
fi
cp "$source_dir/tests/web/package.json" "$source_dir/tests/web/package-lock.json" "$folder/"
(cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund)
