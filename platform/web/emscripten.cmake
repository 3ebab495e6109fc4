# SPDX-License-Identifier: GPL-2.0-or-later
# Toolchain of the web build: Debian's emscripten, with this machine's node as it must be run.
#
# node 20 breaks the output of emscripten 3.1.6 unless its experimental fetch is off; the tools of
# the build (the title-picture maker, vorka-script) run under node with that flag.
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING
    "Runs the build's WebAssembly tools")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's optimiser at -O2 loads acorn, which Debian keeps in its own node folder.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
