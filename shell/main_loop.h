// SPDX-License-Identifier: GPL-2.0-or-later
// The program: start-up, then the main loop for the life of the program.
#pragma once

namespace shell {

// The program's entry point on any backend; never returns.
[[noreturn]] void vorka_main();

// Every global of the game back to its start-up value.
void reset_game_state();

}  // namespace shell
