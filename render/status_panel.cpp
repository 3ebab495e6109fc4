// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/status_panel.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/kit.h"
#include "render/screen_layout.h"
#include "render/text_cells.h"
#include "state/counters.h"

namespace render {

namespace {

// Both kinds of field end in column 77 (68 + 10 - 1 and 73 + 5 - 1), so the right-aligned numbers
// line up.
constexpr int16_t SCORE_COLUMN = 68;
constexpr int16_t COUNT_COLUMN = 73;
constexpr int16_t SCORE_WIDTH = 10;
constexpr int16_t COUNT_WIDTH = 5;

// Text sets only glyph pixels: a field is covered with full blocks in colour 0 before its value
// is written.
void blank_field(int16_t row, int16_t col, int16_t width) {
    // The buffer is as long as the widest field, so width must not exceed SCORE_WIDTH.
    char blocks[SCORE_WIDTH];
    std::memset(blocks, render::full_block_char, sizeof blocks);
    gfx_locate(row, col);
    gfx_text(blocks, width);
}

void draw_field(int16_t row, int16_t col, const char* format, long value, int16_t width) {
    char text[24];
    // The format pads to width, so a short value is right-aligned and gfx_text finds width
    // characters to draw; a longer one is cut at the right, 123456 in a field of 5 showing 12345.
    std::snprintf(text, sizeof text, format, value);
    gfx_locate(row, col);
    gfx_text(text, width);
}

void draw_panel_on(int16_t page) {
    gfx_set_active_page(page);
    gfx_set_color(0);
    // Blanking comes before the values are written, since new digits would otherwise overlay the
    // old ones.
    blank_field(7, SCORE_COLUMN, SCORE_WIDTH);
    blank_field(9, COUNT_COLUMN, COUNT_WIDTH);
    blank_field(11, COUNT_COLUMN, COUNT_WIDTH);
    gfx_set_color(12);
    draw_status_labels();
    gfx_set_color(15);
    draw_field(7, SCORE_COLUMN, "%10ld", state::score, SCORE_WIDTH);
    draw_field(9, COUNT_COLUMN, "%5ld", state::cubes_used, COUNT_WIDTH);
    draw_field(11, COUNT_COLUMN, "%5ld", state::blocks_used, COUNT_WIDTH);
}

}  // namespace

void draw_status_labels() {
    draw_text(6, RIGHT_COLUMN, "   Score:    ");
    draw_text(8, RIGHT_COLUMN, " Cubes Used: ");
    draw_text(10, RIGHT_COLUMN, "Blocks Used: ");
}

void draw_status_panel() {
    draw_panel_on(0);
    draw_panel_on(1);
}

}  // namespace render
