// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/key_help.h"

#include "platform/kit.h"
#include "render/screen_layout.h"
#include "render/text_cells.h"

namespace render {

// Rows 17 and 20 stay empty.
const KeyHelpLine key_help_lines[KEY_HELP_LINES] = {
    {13, "During Game: "}, {14, " Drop:  Space"}, {15, " Pause: Bkspc"}, {16, " Exit:   Esc "},
    {18, "Rotate: q w e"}, {19, "        a s d"}, {21, "Numeric Pad: "}, {22, "Slide:  7 8 9"},
    {23, "        4   6"}, {24, "        1 2 3"},
};

void draw_key_help(int16_t color) {
    gfx_set_color(color);
    // Each line brings its own row, so the gaps at 17 and 20 come from the table. Thirteen
    // characters from column 67 end at column 79, within the 80 text columns.
    for (const KeyHelpLine& line : key_help_lines) {
        render::draw_text(line.row, RIGHT_COLUMN, line.text);
    }
}

}  // namespace render
