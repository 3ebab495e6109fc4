#include "screens/customize_keys.h"

#include "mechanics/pit.h"
#include "screens/settings.h"

namespace screens {

namespace {

// Face colours run 1 to 14, never black or white.
int16_t next_face_color(int16_t color) {
    return static_cast<int16_t>(color % 14 + 1);
}

}  // namespace

void apply_customize_key(uint8_t key) {
    if (key >= 'a' && key <= 'p') {  // all sixteen layers, whatever the depth
        int16_t& color = layer_colors[key - 'a'];
        color = next_face_color(color);
        return;
    }
    switch (key) {
        // Kept: steps the colour in use and copies it to the setting.
        case 'q':
            active_color = next_face_color(active_color);
            active_color_setting = active_color;
            break;
        case 'r':
            active_frame_color = static_cast<int16_t>(active_frame_color % 15 + 1);
            break;
        case 's':
            background_color = static_cast<int16_t>((background_color + 1) % 15);
            break;
        case 't':
            background_frame_color = static_cast<int16_t>((background_frame_color + 1) % 15);
            break;
        case 'u':  // Revert
            reset_colors();
            break;
        case 'v':
            pit_depth = static_cast<int16_t>(pit_depth == 9 ? 12 : pit_depth == 12 ? 16 : 9);
            break;
        case 'w':
            quick_moves = quick_moves == QUICK_MOVES_NORMAL   ? QUICK_MOVES_FASTER
                          : quick_moves == QUICK_MOVES_FASTER ? QUICK_MOVES_FASTEST
                                                              : QUICK_MOVES_NORMAL;
            break;
        case 'x':
            block_set = static_cast<int16_t>(block_set == 4 ? 0 : block_set + 1);
            break;
        case 'y':
            sound_on = static_cast<int16_t>(sound_on == 1 ? 0 : 1);
            break;
        default:
            break;
    }
}

}  // namespace screens
