// SPDX-License-Identifier: GPL-2.0-or-later
// The points of each landed block, added to the counters of the game (state/counters.h).
#pragma once

#include <cstdint>

namespace mechanics {

extern int32_t block_points;  // points of the last scored block
// drop_layer of a block that was not dropped, at start-up and after each landing.
constexpr int16_t NOT_DROPPED_LAYER = 1;

extern int16_t drop_layer;  // layer from which the block was dropped with Space; 1 otherwise
// Layers removed by the last run of clear_full_layers: after a landing, and again (usually none)
// when the next block is dealt. Not a count of the game.
extern int16_t layers_in_last_clear;

// Counts the landed block in state::active_block and adds its points, after clear_full_layers.
void score_block();

void reset_scoring();

}  // namespace mechanics
