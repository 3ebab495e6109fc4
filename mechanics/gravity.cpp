#include "mechanics/gravity.h"

#include "mechanics/blocks.h"
#include "mechanics/layer_clearing.h"
#include "mechanics/pit.h"
#include "mechanics/placement.h"
#include "mechanics/scoring.h"
#include "platform/kit.h"
#include "render/cube_painter.h"
#include "render/falling_block.h"
#include "render/game_screen.h"
#include "render/meshes.h"
#include "screens/settings.h"
#include "screens/status_panel.h"

namespace mechanics {

int16_t block_landed;
int16_t full_redraw;

namespace {

constexpr int SINKING_FRAMES = 9;  // tenths of a layer between two layers

void draw_block_on_shown_page() {
    gfx_set_active_page(0);
    render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
    gfx_set_active_page(1);
}

void land_block() {
    block_pos.z -= 1;
    freeze_block();
    clear_full_layers();
    score_block();
    block_pos = BLOCK_ENTRY_POS;
    block_angle = PitVector{0, 0, 0};
    clear_block();
    block_landed = 1;
    full_redraw = 1;
}

// Page 1 is rebuilt without the block after the block was drawn among the cubes and shown.
// Kept: painted while the block is still marked in pit_grid, so frozen faces that look onto its
// cells stay missing on page 1 until the next full repaint.
void rebuild_static_page(bool with_status_panel) {
    gfx_erase();
    render::draw_game_screen();
    if (with_status_panel) {
        screens::draw_status_panel();
    }
    render::paint_cubes(render::PAINT_FROZEN);
}

}  // namespace

void copy_pit_area_to_shown_page() {
    gfx_transfer(PIT_AREA_MIN_X, PIT_AREA_MAX_X, PIT_AREA_MIN_Y, PIT_AREA_MAX_Y, PIT_AREA_MIN_X,
                 PIT_AREA_MAX_Y, 1, 0);
}

void gravity_step() {
    full_redraw = 0;
    block_pos.z += 1;
    if (test_block_position() == FIT_BLOCKED) {
        land_block();
        return;
    }
    if (screens::quick_moves == screens::QUICK_MOVES_FASTEST) {
        return;
    }
    // The frames are drawn from the old layer, each over a fresh copy of the pit area.
    block_pos.z -= 1;
    gfx_set_active_page(0);
    for (int i = 1; i <= SINKING_FRAMES; ++i) {
        if (screens::quick_moves != screens::QUICK_MOVES_NORMAL) {
            i = SINKING_FRAMES;
        }
        copy_pit_area_to_shown_page();
        render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0,
                                   static_cast<float>(0.5 * i));
    }
    gfx_set_active_page(1);
    block_pos.z += 1;
}

void refresh_screen() {
    clear_active_cells();
    mark_active_cells();
    const int16_t layer = deepest_active_layer();
    const bool fastest = screens::quick_moves == screens::QUICK_MOVES_FASTEST;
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
    } else if (layer_fill[layer] == 0) {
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
        screens::draw_status_panel();
        gfx_copy_page(1, 0);
        rebuild_static_page(true);
    }
}

// Kept: the deepest active cube of the first column holding one (lowest x, then y), not of the
// whole block, chooses the quick path of refresh_screen.
int16_t deepest_active_layer() {
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            for (int layer = screens::pit_depth - 1; layer >= 0; --layer) {
                if (pit_grid[x][y][layer] == CELL_ACTIVE) {
                    return static_cast<int16_t>(layer);
                }
            }
        }
    }
    return 0;
}

void freeze_block() {
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            for (int layer = 0; layer < screens::pit_depth; ++layer) {
                if (pit_grid[x][y][layer] == CELL_ACTIVE) {
                    pit_grid[x][y][layer] = CELL_FROZEN;
                }
            }
        }
    }
}

void reset_gravity() {
    block_landed = 0;
    full_redraw = 0;
}

}  // namespace mechanics
