// SPDX-License-Identifier: GPL-2.0-or-later
// The counters of a game: its score and the cubes and blocks landed so far.
#pragma once

#include <cstdint>

namespace state {

extern int32_t score;
extern int16_t cubes_used;
extern int16_t blocks_used;

void reset_counters();

}  // namespace state
