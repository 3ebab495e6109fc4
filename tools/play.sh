#!/bin/bash
# Installs what is missing, builds the game and plays it in the player's data folder.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "The windowed game is not built yet: only the headless driver vorka-script exists so far."
echo "Run tools/test.sh to build it and run the tests."
exit 1
