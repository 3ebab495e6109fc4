// SPDX-License-Identifier: GPL-2.0-or-later
// The ten lines of in-game key help in the right-hand column, shared by several screens.
#pragma once

#include <cstdint>

namespace render {

struct KeyHelpLine {
    int16_t row;
    const char* text;  // 13 characters
};

constexpr int KEY_HELP_LINES = 10;

extern const KeyHelpLine key_help_lines[KEY_HELP_LINES];

// The ten lines at column 67 in the given colour.
void draw_key_help(int16_t color);

}  // namespace render
