/*
 * Holds the game's settings and colours as plain globals, each defined with its start value, and
 * puts the same values back on request. The values stand both in the definitions and in
 * reset_settings, so a new default has to be entered in both places.
 */
#include "screens/settings.h"

namespace screens {

// Six colours repeated from layer 0 down: layer 6 starts again with 5, and layer 15 ends on 4.
const int16_t default_layer_colors[mechanics::PIT_LAYERS] = {5, 14, 1, 4, 6, 3,  5, 14,
                                                             1, 4,  6, 3, 5, 14, 1, 4};

int16_t start_interval = 10;
int16_t fall_interval = 10;
int16_t skill_level = 1;
int16_t pit_depth = 16;
int16_t quick_moves = QUICK_MOVES_NORMAL;
int16_t block_set = 1;
int16_t sound_on = 1;
int16_t layer_colors[mechanics::PIT_LAYERS] = {5, 14, 1, 4, 6, 3, 5, 14, 1, 4, 6, 3, 5, 14, 1, 4};
int16_t active_color_setting = 8;
int16_t active_color = 8;
int16_t active_frame_color = 10;
int16_t background_color = 7;
int16_t background_frame_color = 1;

void reset_settings() {
    start_interval = 10;
    fall_interval = 10;
    skill_level = 1;
    pit_depth = 16;
    quick_moves = QUICK_MOVES_NORMAL;
    block_set = 1;
    sound_on = 1;
    for (int layer = 0; layer < mechanics::PIT_LAYERS; ++layer) {
        layer_colors[layer] = default_layer_colors[layer];
    }
    active_color_setting = 8;
    active_color = 8;
    active_frame_color = 10;
    background_color = 7;
    background_frame_color = 1;
}

}  // namespace screens
