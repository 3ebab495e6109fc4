// SPDX-License-Identifier: GPL-2.0-or-later
#include "state/settings.h"

namespace state {

// Holds the settings and puts them back to their start-up values. The initialisers and the resets
// read the same constants, so a new setting needs a line in both places. reset_settings() leaves
// the colours to reset_colors(), which can also run alone.
int16_t start_interval = INITIAL_INTERVAL;
int16_t fall_interval = INITIAL_INTERVAL;
int16_t skill_level = INITIAL_SKILL_LEVEL;
int16_t pit_depth = INITIAL_PIT_DEPTH;
int16_t quick_moves = INITIAL_QUICK_MOVES;
int16_t block_set = INITIAL_BLOCK_SET;
int16_t sound_on = INITIAL_SOUND_ON;
// An array cannot be initialised from another array, so each element is named; an entry left out
// here would start as 0.
int16_t layer_colors[state::PIT_LAYERS] = {
    INITIAL_LAYER_COLORS[0],  INITIAL_LAYER_COLORS[1],  INITIAL_LAYER_COLORS[2],
    INITIAL_LAYER_COLORS[3],  INITIAL_LAYER_COLORS[4],  INITIAL_LAYER_COLORS[5],
    INITIAL_LAYER_COLORS[6],  INITIAL_LAYER_COLORS[7],  INITIAL_LAYER_COLORS[8],
    INITIAL_LAYER_COLORS[9],  INITIAL_LAYER_COLORS[10], INITIAL_LAYER_COLORS[11],
    INITIAL_LAYER_COLORS[12], INITIAL_LAYER_COLORS[13], INITIAL_LAYER_COLORS[14],
    INITIAL_LAYER_COLORS[15]};
int16_t active_color_setting = INITIAL_ACTIVE_COLOR;
int16_t active_color = INITIAL_ACTIVE_COLOR;
int16_t active_frame_color = INITIAL_ACTIVE_FRAME_COLOR;
int16_t background_color = INITIAL_BACKGROUND_COLOR;
int16_t background_frame_color = INITIAL_BACKGROUND_FRAME_COLOR;

void reset_colors() {
    for (int layer = 0; layer < state::PIT_LAYERS; ++layer) {
        layer_colors[layer] = INITIAL_LAYER_COLORS[layer];
    }
    active_color_setting = INITIAL_ACTIVE_COLOR;
    active_color = INITIAL_ACTIVE_COLOR;
    active_frame_color = INITIAL_ACTIVE_FRAME_COLOR;
    background_color = INITIAL_BACKGROUND_COLOR;
    background_frame_color = INITIAL_BACKGROUND_FRAME_COLOR;
}

void reset_settings() {
    start_interval = INITIAL_INTERVAL;
    // The interval of the current game goes back too, so speed_level() gives 11 - 10 = 1 again.
    fall_interval = INITIAL_INTERVAL;
    skill_level = INITIAL_SKILL_LEVEL;
    pit_depth = INITIAL_PIT_DEPTH;
    quick_moves = INITIAL_QUICK_MOVES;
    block_set = INITIAL_BLOCK_SET;
    sound_on = INITIAL_SOUND_ON;
    reset_colors();
}

}  // namespace state
