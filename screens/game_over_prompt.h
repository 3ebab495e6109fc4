// SPDX-License-Identifier: GPL-2.0-or-later
// The question after every game: leave the program or go back to the main menu.
#pragma once

#include <cstdint>

namespace screens {

// Shows the final counts and "Exit Vorka?", then reads keys until "y" or "n". On "y" answers 0.
// On "n" puts the menu pattern back in the pit, the speed back to its starting level, shows the
// main-menu picture and answers 1.
int16_t game_over_prompt();

}  // namespace screens
