// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/menu_panel.h"

#include <cstdint>

#include "platform/kit.h"
#include "render/key_help.h"
#include "render/screen_layout.h"
#include "render/text_cells.h"

namespace screens {

namespace {

constexpr int16_t PANEL_COLOR = 14;
constexpr int16_t HELP_COLOR = 12;

constexpr const char* panel_lines[] = {
    " Info:     i ", " Speed:    p ", " Skill:    k ",
    "Customize: c ", " Scores:   r ", "START:  Enter",
};
// The six lines of panel_lines take one row each from here, so they fill rows 6 to 11.
constexpr int16_t FIRST_PANEL_ROW = 6;

}  // namespace

void draw_menu_panel() {
    // The fill and the text take no colour of their own, so 0 has to be set before the area is
    // blanked and PANEL_COLOR before the lines are written.
    gfx_set_color(0);
    render::fill_rect(render::STATUS_AREA);
    gfx_set_color(PANEL_COLOR);
    int16_t row = FIRST_PANEL_ROW;
    for (const char* line : panel_lines) {
        render::draw_text(row++, render::RIGHT_COLUMN, line);
    }
    render::draw_key_help(HELP_COLOR);
}

}  // namespace screens
