// SPDX-License-Identifier: GPL-2.0-or-later
// The program run on the live backend, started again each time a replay goes back.
#pragma once

#include "platform/front_end/live_backend.h"

// Runs the program (the game's main, which never returns) on the live backend, installed; each
// time a replay starts again (ReplayRestart), puts the kit and, through reset_game, every global
// of the game back to its start-up state and runs it anew. The program ends through the backend.
[[noreturn]] void run_program(LiveBackend& backend, void (*program)(), void (*reset_game)());
