// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/customize_keys.h"

#include "state/pit.h"
#include "state/settings.h"

namespace screens {

namespace {

// Face colours run 1 to 14, never black or white.
int16_t next_face_color(int16_t color) {
    // The remainder is taken before adding 1, so 13 gives 14, 14 wraps to 1, and 0 is never
    // produced.
    return static_cast<int16_t>(color % 14 + 1);
}

}  // namespace

void apply_customize_key(uint8_t key) {
    // The letter is the index: 'a' is layer 0 and 'p' layer 15. Returning here keeps these keys
    // out of the switch.
    if (key >= 'a' && key <= 'p') {  // all sixteen layers, whatever the depth
        int16_t& color = state::layer_colors[key - 'a'];
        color = next_face_color(color);
        return;
    }
    switch (key) {
        // Kept: steps the colour in use and copies it to the setting.
        case 'q':
            state::active_color = next_face_color(state::active_color);
            state::active_color_setting = state::active_color;
            break;
        case 'r':
            // Runs 1 to 15, so unlike a face the frame may be white: 14 gives 15, and 15 wraps to
            // 1.
            state::active_frame_color = static_cast<int16_t>(state::active_frame_color % 15 + 1);
            break;
        case 's':
            // Adding before the remainder gives 0 to 14: black is allowed here, and 14 wraps to 0.
            state::background_color = static_cast<int16_t>((state::background_color + 1) % 15);
            break;
        case 't':
            state::background_frame_color =
                static_cast<int16_t>((state::background_frame_color + 1) % 15);
            break;
        case 'u':  // Revert
            state::reset_colors();
            break;
        case 'v':
            // Steps 9, 12, 16 and back to 9; any other depth also becomes 9.
            state::pit_depth = static_cast<int16_t>(state::pit_depth == 9    ? 12
                                                    : state::pit_depth == 12 ? 16
                                                                             : 9);
            break;
        case 'w':
            state::quick_moves =
                state::quick_moves == state::QUICK_MOVES_NORMAL   ? state::QUICK_MOVES_FASTER
                : state::quick_moves == state::QUICK_MOVES_FASTER ? state::QUICK_MOVES_FASTEST
                                                                  : state::QUICK_MOVES_NORMAL;
            break;
        case 'x':
            // Stays within 0 to 4, because customize_screen.cpp uses it as an index into five set
            // names.
            state::block_set =
                static_cast<int16_t>(state::block_set == 4 ? 0 : state::block_set + 1);
            break;
        case 'y':
            state::sound_on = static_cast<int16_t>(state::sound_on == 1 ? 0 : 1);
            break;
        // The leaving keys z, Enter and Esc also end up here, since customize_screen applies a key
        // before testing it.
        default:
            break;
    }
}

}  // namespace screens
