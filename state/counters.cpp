// SPDX-License-Identifier: GPL-2.0-or-later
#include "state/counters.h"

namespace state {

int32_t score;
// update_speed compares this with 100 times the speed level before raising the speed.
int16_t cubes_used;
int16_t blocks_used;

void reset_counters() {
    score = 0;
    cubes_used = 0;
    blocks_used = 0;
}

}  // namespace state
