// SPDX-License-Identifier: GPL-2.0-or-later
// The game's one sound: falling tones on the PC speaker, played synchronously.
#pragma once

#include <cstdint>

namespace sound {

// Five passes of tones from 3000 Hz down by step Hz while above 1000 Hz, each held for
// delay_count counting steps; the speaker stays on from the first tone to the last and is given
// back as it was found. step must be positive.
void sweep_down(int16_t delay_count, int16_t step);

}  // namespace sound
