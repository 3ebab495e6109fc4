// SPDX-License-Identifier: GPL-2.0-or-later
// The gravity step that sinks or lands the falling block.
#pragma once

#include <cstdint>

namespace mechanics {

extern int16_t block_landed;  // the block froze; the game loop deals the next one

// The pit area (the pit and the layer-count box) that animation frames copy from page 1.
constexpr int16_t PIT_AREA_MIN_X = 22;
constexpr int16_t PIT_AREA_MAX_X = 517;
constexpr int16_t PIT_AREA_MIN_Y = 3;
constexpr int16_t PIT_AREA_MAX_Y = 346;

// Copies the pit area from page 1 to the same place on page 0.
void copy_pit_area_to_shown_page();

void gravity_step();
void freeze_block();

void reset_gravity();

}  // namespace mechanics
