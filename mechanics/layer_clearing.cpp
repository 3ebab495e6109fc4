// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/layer_clearing.h"

#include "mechanics/scoring.h"
#include "sound/speaker_effects.h"
#include "state/pit.h"
#include "state/settings.h"

namespace mechanics {

namespace {

constexpr int16_t SWEEP_DELAY_COUNT = 5000;
constexpr int16_t SWEEP_STEP_HZ = 100;

int16_t frozen_in_layer(int layer) {
    int16_t count = 0;
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            if (state::pit_grid[x][y][layer] == state::CELL_FROZEN) {
                ++count;
            }
        }
    }
    return count;
}

void empty_layer(int layer) {
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            state::pit_grid[x][y][layer] = state::CELL_EMPTY;
        }
    }
}

// Everything above the layer moves down one, and the top layer is left empty.
void remove_layer(int layer) {
    empty_layer(layer);
    for (int k = layer; k >= 1; --k) {
        for (int x = 0; x < state::PIT_SIZE; ++x) {
            for (int y = 0; y < state::PIT_SIZE; ++y) {
                state::pit_grid[x][y][k] = state::pit_grid[x][y][k - 1];
            }
        }
    }
    empty_layer(0);
}

}  // namespace

// A removed layer is examined again, since it now holds what was above it. Storage layers from
// pit_depth on are neither counted nor moved.
void clear_full_layers() {
    layers_in_last_clear = 0;
    int layer = state::pit_depth - 1;
    while (layer >= 0) {
        state::layer_fill[layer] = frozen_in_layer(layer);
        if (state::layer_fill[layer] != state::LAYER_CELLS) {
            --layer;
            continue;
        }
        if (state::sound_on == 1) {
            sound::sweep_down(SWEEP_DELAY_COUNT, SWEEP_STEP_HZ);
        }
        ++layers_in_last_clear;
        remove_layer(layer);
    }
}

}  // namespace mechanics
