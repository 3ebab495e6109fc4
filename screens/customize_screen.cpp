// SPDX-License-Identifier: GPL-2.0-or-later
#include "screens/customize_screen.h"

#include <cstdint>

#include "platform/kit.h"
#include "render/cube_painter.h"
#include "render/falling_block.h"
#include "render/game_screen.h"
#include "render/key_help.h"
#include "render/lines.h"
#include "render/meshes.h"
#include "render/screen_layout.h"
#include "render/text_cells.h"
#include "screens/customize_keys.h"
#include "state/blocks.h"
#include "state/key_buffer.h"
#include "state/settings.h"

namespace screens {

namespace {

constexpr int16_t SAMPLE_BLOCK_KIND = 4;  // a bar of three cubes along x
constexpr int16_t TEXT_COLOR = 14;

struct ScreenText {
    int16_t row;
    const char* text;
};

// The labels at column 67; the values are drawn over the blanks of their lines.
constexpr ScreenText labels[] = {
    {5, "Change Colors"},  {7, " Active:   q "},  {8, "Act. Frame r "},  {9, " Backgrnd: s "},
    {10, "Bkg. Frame t "}, {11, " Revert:   u "}, {13, "Pit Depth:   "}, {14, "           v "},
    {16, "Quick Moves: "}, {17, "           w "}, {19, "Block Set:   "}, {20, "           x "},
    {22, "Sound      y "}, {23, "Main Menu  z "}, {24, "START:  Enter"},
};

constexpr const char* quick_moves_names[] = {"NORMAL", "FASTER", "FASTEST"};
// Kept: the larger sets deal the same shapes; only the score factor changes.
constexpr const char* block_set_names[] = {"small", "medium", "large 10%", "large 20%",
                                           "large 30%"};

const char* layers_line() {
    if (state::pit_depth == 16) {
        return " Layers: a-p ";
    }
    if (state::pit_depth == 12) {
        return " Layers: a-l ";
    }
    return " Layers: a-i ";
}

void polyline(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
    gfx_move(x1, y1);
    gfx_draw(x2, y2);
    gfx_draw(x3, y3);
}

// The pit as in a game, with the sample bar as a wireframe over the menu pattern's cubes.
void draw_sample_pit() {
    gfx_erase();
    render::draw_game_screen();
    render::paint_cubes(render::PAINT_ALL);
    render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
    gfx_set_color(state::layer_colors[0]);
    render::draw_line(112, 72, 112, 95);
    polyline(61, 72, 112, 95, 183, 95);
    gfx_set_color(0);
    polyline(183, 95, 152, 72, 61, 72);
    gfx_point(152, 95);
}

void draw_settings_panel() {
    gfx_set_color(0);
    gfx_rect(525, 639, 80, 349);  // the right-hand column below the title panel
    gfx_set_color(TEXT_COLOR);
    for (const ScreenText& label : labels) {
        render::draw_text(label.row, render::RIGHT_COLUMN, label.text);
    }
    render::draw_text(6, render::RIGHT_COLUMN, layers_line());
    render::draw_number_2d(14, 71, state::pit_depth);
    render::draw_text(17, 69, quick_moves_names[state::quick_moves]);
    render::draw_text(20, 68, block_set_names[state::block_set]);
    render::draw_text(22, 73, state::sound_on == 1 ? "ON" : "OFF");
}

bool leaves_screen(uint8_t key) {
    return key == 'z' || key == CHAR_ENTER || key == CHAR_ESC;
}

}  // namespace

void customize_screen() {
    state::block_type = SAMPLE_BLOCK_KIND;
    state::block_pos = state::BLOCK_ENTRY_POS;
    state::build_block(state::block_type);
    // Kept: every key, one that changes nothing included, redraws and dissolves the whole screen.
    do {
        draw_sample_pit();
        draw_settings_panel();
        gfx_fade_in(2);
        kbd_get_key(&state::key_char, &state::key_scan);
        apply_customize_key(state::key_char);
    } while (!leaves_screen(state::key_char));
}

}  // namespace screens
