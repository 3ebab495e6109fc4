// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/text_cells.h"

#include <cstdio>
#include <cstring>

#include "platform/kit.h"

namespace render {

void draw_text(int16_t row, int16_t col, const char* text) {
    gfx_locate(row, col);
    gfx_text(text, static_cast<int16_t>(std::strlen(text)));
}

void draw_number_2d(int16_t row, int16_t col, int16_t value) {
    char digits[8];
    // The value 7 becomes a space and a 7; of a longer number only the first two characters are
    // drawn, 100 showing as 10.
    std::snprintf(digits, sizeof digits, "%2d", value);
    gfx_locate(row, col);
    gfx_text(digits, 2);
}

void rewrite_number_2d(int16_t row, int16_t col, int16_t value) {
    // No terminating zero is needed, as gfx_text is given the length.
    const char blanks[2] = {full_block_char, full_block_char};
    gfx_set_color(0);
    gfx_locate(row, col);
    gfx_text(blanks, 2);
    gfx_set_color(15);
    draw_number_2d(row, col, value);
}

}  // namespace render
