// SPDX-License-Identifier: GPL-2.0-or-later
// One frame of a turning block's animation.
#pragma once

#include <cstdint>

namespace mechanics {

// Every cube of state::active_block at state::block_pos turned by the steps, outlined onto the
// active page without erasing.
void draw_block_turned(int16_t kx, int16_t ky, int16_t kz);

}  // namespace mechanics
