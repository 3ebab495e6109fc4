// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/info_screen.h"

#include <cstdint>

#include "platform/kit.h"
#include "render/text_cells.h"
#include "screens/help_panel.h"

namespace screens {

namespace {

// Builds the instructions page off screen: the shared help screen first, then the text line by
// line into the emptied pit, and one dissolve at the end that shows it all together.
constexpr int16_t INFO_COLOR = 11;
// A line of 53 characters starting here covers columns 10 to 62.
constexpr int16_t INFO_COLUMN = 10;
constexpr int16_t FIRST_INFO_ROW = 1;

// Rows 1 to 13; the longest lines end at column 62, inside the emptied pit.
constexpr const char* info_lines[] = {
    "Move the blocks using the arrow keys or the numeric",
    "keypad and rotate them with the q,w,e keys or the",
    "a,s,d keys.  Sounds tough, but you'll get the hang",
    "of it quickly!  Drop the block with the space bar,",
    "and it will freeze when it hits the bottom of the",
    "pit or if it hits a previously frozen block.  When an",
    "entire layer of 25 blocks is filled, it disappears",
    "and the upper layers fall down.  You also get lots",
    "of points.  The game is over when frozen blocks stop",
    "a new block from entering the pit.  A block will drop",
    "down on its own at ever increasing speed.  Hint: for",
    "faster action, reset the Quick Moves option on the",
    "Customize screen, off of the Main Menu.  HAVE FUN!",
};

}  // namespace

void info_screen() {
    draw_help_screen();
    // Set after draw_help_screen, which changes the drawing colour for its own fills and text.
    gfx_set_color(INFO_COLOR);
    int16_t row = FIRST_INFO_ROW;
    for (const char* line : info_lines) {
        render::draw_text(row++, INFO_COLUMN, line);
    }
    // Comes last, so that the player never sees a half-drawn page.
    gfx_fade_in(2);
}

}  // namespace screens
