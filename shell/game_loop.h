// SPDX-License-Identifier: GPL-2.0-or-later
// One game: the set-up of the pit, dealing blocks, the fall timing and the keys between steps.
#pragma once

#include <cstdint>

namespace shell {

extern int32_t fall_clock;  // second from which the current interval is counted

// Returns when a new block cannot enter the pit, or on Esc (state::key_char is then 27).
void play_game();
// Raises the speed by one level once enough cubes have been used.
void update_speed();
// Puts the skill level's random cubes into the lower half of the pit.
void prefill_pit();

void reset_game_loop();

}  // namespace shell
