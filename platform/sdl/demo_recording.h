// SPDX-License-Identifier: GPL-2.0-or-later
// The demo game: a game of vorka-bot recorded as the window records one, built into the program
// from packaging/demo.vorka (platform/sdl/embed_demo.cmake).
#pragma once

extern const char* const DEMO_RECORDING;
