// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/scoring.h"

#include "state/blocks.h"
#include "state/counters.h"
#include "state/settings.h"

namespace mechanics {

int32_t block_points;
int16_t drop_layer = NOT_DROPPED_LAYER;
int16_t layers_in_last_clear;

namespace {

// By layers cleared; not multiplied by the factors of the block.
constexpr int32_t layer_bonus[6] = {0, 300, 800, 1500, 2400, 3600};

int32_t bonus_for(int16_t layers) {
    return layers >= 0 && layers <= 5 ? layer_bonus[layers] : 0;
}

// Mended: wraps as the game's 32-bit arithmetic did, computed in unsigned arithmetic where
// overflow is defined.
int32_t wrap_multiply(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

void score_block() {
    using namespace state;
    const int16_t cubes = state::active_block.cube_count;
    ++blocks_used;
    cubes_used = static_cast<int16_t>(cubes_used + cubes);
    int32_t points = cubes;
    points = wrap_multiply(points, speed_level());
    points = wrap_multiply(points, skill_level);
    points = wrap_multiply(points, 16 - drop_layer);
    // Kept: the block set's only effect, whatever the customise screen calls it.
    points = wrap_multiply(points, block_set + 1);
    points = wrap_multiply(points, 10);
    block_points = wrap_add(points, bonus_for(layers_in_last_clear));
    score = wrap_add(score, block_points);
    drop_layer = NOT_DROPPED_LAYER;
}

void reset_scoring() {
    block_points = 0;
    drop_layer = NOT_DROPPED_LAYER;
    layers_in_last_clear = 0;
}

}  // namespace mechanics
