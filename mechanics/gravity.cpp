// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/gravity.h"

#include "mechanics/layer_clearing.h"
#include "mechanics/placement.h"
#include "mechanics/scoring.h"
#include "mechanics/screen_refresh.h"
#include "platform/kit.h"
#include "render/falling_block.h"
#include "render/meshes.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"

namespace mechanics {

// Sinks the falling block by one layer, or lands it when the layer below is blocked. The position
// is advanced first and tested there; landing takes that advance back. It then freezes the marked
// cells, clears full layers, scores, and raises block_landed and full_redraw.
int16_t block_landed;

namespace {

constexpr int SINKING_FRAMES = 9;  // tenths of a layer between two layers

void land_block() {
    state::block_pos.z -= 1;
    freeze_block();
    // Must follow the freeze, since only frozen cells count towards a full layer.
    clear_full_layers();
    score_block();
    state::block_pos = state::BLOCK_ENTRY_POS;
    state::block_angle = state::PitVector{0, 0, 0};
    state::clear_block();
    block_landed = 1;
    full_redraw = 1;
}

}  // namespace

void copy_pit_area_to_shown_page() {
    gfx_transfer(PIT_AREA_MIN_X, PIT_AREA_MAX_X, PIT_AREA_MIN_Y, PIT_AREA_MAX_Y, PIT_AREA_MIN_X,
                 PIT_AREA_MAX_Y, 1, 0);
}

void gravity_step() {
    full_redraw = 0;
    state::block_pos.z += 1;
    // FIT_OUTSIDE does not land the block; only the floor or a frozen cube does.
    if (test_block_position() == FIT_BLOCKED) {
        land_block();
        return;
    }
    if (state::quick_moves == state::QUICK_MOVES_FASTEST) {
        return;
    }
    // The frames are drawn from the old layer, each over a fresh copy of the pit area.
    state::block_pos.z -= 1;
    gfx_set_active_page(0);
    for (int i = 1; i <= SINKING_FRAMES; ++i) {
        if (state::quick_moves != state::QUICK_MOVES_NORMAL) {
            // Jumps to the last frame, so a single one is drawn, at 0.5 * 9 = 4.5 of the 5 units
            // between layers.
            i = SINKING_FRAMES;
        }
        copy_pit_area_to_shown_page();
        render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0,
                                   static_cast<float>(0.5 * i));
    }
    gfx_set_active_page(1);
    state::block_pos.z += 1;
}

// Goes by the CELL_ACTIVE marks, not block_pos, so the block's cells must be marked beforehand.
void freeze_block() {
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            for (int layer = 0; layer < state::pit_depth; ++layer) {
                if (state::pit_grid[x][y][layer] == state::CELL_ACTIVE) {
                    state::pit_grid[x][y][layer] = state::CELL_FROZEN;
                }
            }
        }
    }
}

void reset_gravity() {
    block_landed = 0;
}

}  // namespace mechanics
