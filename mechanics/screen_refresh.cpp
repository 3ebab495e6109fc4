// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/screen_refresh.h"

#include "mechanics/placement.h"
#include "platform/kit.h"
#include "render/cube_painter.h"
#include "render/falling_block.h"
#include "render/game_screen.h"
#include "render/meshes.h"
#include "render/status_panel.h"
#include "state/pit.h"
#include "state/settings.h"

namespace mechanics {

int16_t full_redraw;

namespace {

void draw_block_on_shown_page() {
    gfx_set_active_page(0);
    render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
    gfx_set_active_page(1);
}

// Page 1 is rebuilt without the block after the block was drawn among the cubes and shown.
// Kept: painted while the block is still marked in state::pit_grid, so frozen faces that look onto
// its cells stay missing on page 1 until the next full repaint.
void rebuild_static_page(bool with_status_panel) {
    gfx_erase();
    render::draw_game_screen();
    if (with_status_panel) {
        render::draw_status_panel();
    }
    render::paint_cubes(render::PAINT_FROZEN);
}

}  // namespace

void refresh_screen() {
    state::clear_active_cells();
    mark_active_cells();
    const int16_t layer = deepest_active_layer();
    const bool fastest = state::quick_moves == state::QUICK_MOVES_FASTEST;
    if (full_redraw == 1) {
        full_redraw = 0;
        gfx_set_active_page(1);
        gfx_erase();
        render::draw_game_screen();
        if (fastest) {
            render::paint_cubes(render::PAINT_FROZEN);
            gfx_copy_page(1, 0);
            draw_block_on_shown_page();
        } else {
            render::paint_cubes(render::PAINT_ALL);
            gfx_copy_page(1, 0);
            rebuild_static_page(false);
        }
    } else if (fastest) {
        gfx_copy_page(1, 0);
        draw_block_on_shown_page();
    } else if (state::layer_fill[layer] == 0) {
        // Quick path: nothing frozen in the block's layer, so it can be painted over the copy.
        gfx_copy_page(1, 0);
        gfx_set_active_page(0);
        render::paint_cubes(render::PAINT_ACTIVE);
        gfx_set_active_page(1);
    } else {
        // The block reaches among frozen cubes: paint it in depth order with them.
        gfx_set_active_page(1);
        gfx_erase();
        render::draw_game_screen();
        render::paint_cubes(render::PAINT_ALL);
        render::draw_status_panel();
        gfx_copy_page(1, 0);
        rebuild_static_page(true);
    }
}

// Kept: the deepest active cube of the first column holding one (lowest x, then y), not of the
// whole block, chooses the quick path of refresh_screen.
int16_t deepest_active_layer() {
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            for (int layer = state::pit_depth - 1; layer >= 0; --layer) {
                if (state::pit_grid[x][y][layer] == state::CELL_ACTIVE) {
                    return static_cast<int16_t>(layer);
                }
            }
        }
    }
    return 0;
}

void reset_screen_refresh() {
    full_redraw = 0;
}

}  // namespace mechanics
