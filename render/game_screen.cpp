// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/game_screen.h"

#include "platform/kit.h"
#include "render/key_help.h"
#include "render/lines.h"
#include "render/matrix.h"
#include "render/meshes.h"
#include "render/projection.h"
#include "render/screen_layout.h"
#include "render/status_panel.h"
#include "render/text_cells.h"
#include "state/pit.h"
#include "state/settings.h"

namespace render {

namespace {

constexpr int16_t TITLE_COLOR = 4;
constexpr int16_t LABEL_COLOR = 12;
constexpr int16_t HELP_COLOR = 14;

constexpr const char* credit_lines[3] = {"  Falling    ", "  Blocks In  ", "  A 3-D Pit  "};

struct Label {
    int16_t row;
    int16_t col;
    const char* text;
};

constexpr Label labels[] = {
    {1, 1, "SPEED"}, {2, 1, "LEVEL"}, {4, 1, "SKILL"}, {5, 1, "LEVEL"}, {11, 1, "P"}, {12, 1, "I"},
    {13, 1, "T"},    {15, 1, "F"},    {16, 1, "I"},    {17, 1, "L"},    {18, 1, "L"},
};

// One segment per layer; neighbouring layers share their boundary square. The floor grid is drawn
// with the screen points the deepest layer left.
void draw_pit_frame() {
    gfx_set_color(state::background_frame_color);
    for (int16_t layer = 0; layer < state::pit_depth; ++layer) {
        matrix_cell_frame(0, 0, static_cast<float>(5 * layer + 20));
        transform_mesh(pit_mesh);
        project_mesh(pit_mesh);
        draw_mesh_edges(pit_mesh);
    }
    draw_mesh_edges(floor_mesh);
}

}  // namespace

void draw_game_screen() {
    gfx_set_color(state::background_color);
    fill_rect(PIT_AREA);
    gfx_rect(22, 54, 107, 339);  // layer-count box
    draw_pit_frame();
    gfx_set_color(TITLE_COLOR);
    draw_text(1, 68, "VORKA");
    for (int16_t i = 0; i < 3; ++i) {
        draw_text(static_cast<int16_t>(2 + i), RIGHT_COLUMN, credit_lines[i]);
    }
    gfx_set_color(LABEL_COLOR);
    for (const Label& label : labels) {
        draw_text(label.row, label.col, label.text);
    }
    draw_status_labels();
    render::draw_key_help(HELP_COLOR);
    draw_layer_counts();
}

// The counts land inside the layer-count box that draw_game_screen has just filled; the speed and
// skill numbers are blanked first.
void draw_layer_counts() {
    for (int16_t layer = 0; layer < state::pit_depth; ++layer) {
        gfx_set_color(state::layer_colors[layer]);
        draw_number_2d(static_cast<int16_t>(layer + 8), 4, state::layer_fill[layer]);
    }
    rewrite_number_2d(3, 2, state::speed_level());
    rewrite_number_2d(6, 2, state::skill_level);
}

}  // namespace render
