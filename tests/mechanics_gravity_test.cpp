// SPDX-License-Identifier: GPL-2.0-or-later
// The gravity step, landing and the screen refresh with its drawing paths.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mechanics/gravity.h"
#include "mechanics/layer_clearing.h"
#include "mechanics/scoring.h"
#include "mechanics/screen_refresh.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "render/cube_painter.h"
#include "render/game_screen.h"
#include "render/status_panel.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using namespace state;

constexpr int MARK_X = 639;  // a pixel no picture of the game covers
constexpr int MARK_Y = 349;

class GravityTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
        init_shape_table();
        state::active_color = 13;  // a colour no other part of the picture uses
    }

    // Builds the static picture on page 1 and shows it, as a deal leaves the screen.
    void show_static_picture() {
        clear_full_layers();
        gfx_set_active_page(1);
        gfx_erase();
        render::draw_game_screen();
        render::paint_cubes(render::PAINT_FROZEN);
        render::draw_status_panel();
        gfx_copy_page(1, 0);
    }

    void put_block(int16_t kind, float x, float y, float z) {
        build_block(kind);
        block_pos = PitVector{x, y, z};
    }

    // Page 1 equals a fresh rebuild of the static picture: no part of the block on it.
    void expect_page_one_static() {
        std::vector<uint8_t> before(&page_pixels(1)[0][0],
                                    &page_pixels(1)[0][0] + sizeof(PagePixels));
        gfx_set_active_page(1);
        gfx_erase();
        render::draw_game_screen();
        render::paint_cubes(render::PAINT_FROZEN);
        render::draw_status_panel();
        EXPECT_EQ(std::memcmp(before.data(), page_pixels(1), before.size()), 0);
        EXPECT_EQ(count_pixels(1, 13), 0);
    }
};

TEST_F(GravityTest, QuickPathPaintsTheBlockOverACopyOfPageOne) {
    pit_grid[3][3][15] = CELL_FROZEN;
    show_static_picture();
    gfx_set_active_page(1);
    gfx_set_color(11);
    gfx_point(MARK_X, MARK_Y);
    put_block(4, -4, -4, 2);
    refresh_screen();
    EXPECT_EQ(page_pixel(1, MARK_X, MARK_Y), 11);  // page 1 untouched
    EXPECT_EQ(page_pixel(0, MARK_X, MARK_Y), 11);  // shown page copied from it
    EXPECT_GT(count_pixels(0, 13), 0);
    EXPECT_EQ(pit_grid[2][0][2], CELL_ACTIVE);
    EXPECT_EQ(pit_grid[0][0][2], CELL_ACTIVE);
    EXPECT_EQ(count_pixels(1, 13), 0);
}

TEST_F(GravityTest, ABlockAmongFrozenCubesIsRepaintedInDepthOrder) {
    pit_grid[4][4][5] = CELL_FROZEN;
    show_static_picture();
    gfx_set_active_page(1);
    gfx_set_color(11);
    gfx_point(MARK_X, MARK_Y);
    put_block(1, -4, -4, 5);  // cell (0, 0, 5): a layer holding a frozen cube
    refresh_screen();
    EXPECT_NE(page_pixel(1, MARK_X, MARK_Y), 11);  // page 1 rebuilt
    EXPECT_GT(count_pixels(0, 13), 0);
    expect_page_one_static();
}

TEST_F(GravityTest, TheFirstColumnsDeepestCubeChoosesTheQuickPath) {
    // Kind 3 is an L: cubes at (0,0,0), (1,0,0) and (0,0,1). Turned so that its first column
    // (x 0) ends one layer above the frozen layer while its other column reaches into it.
    for (int x = 1; x < PIT_SIZE; ++x) {
        pit_grid[x][4][6] = CELL_FROZEN;
    }
    show_static_picture();
    build_block(3);
    active_block.cubes[2] = CubeOffset{1, 0, 1};  // (0,0,0) (1,0,0) (1,0,1)
    block_pos = PitVector{-4, -4, 5};             // column x 0 in layer 5, column x 1 down to 6
    gfx_set_active_page(1);
    gfx_set_color(11);
    gfx_point(MARK_X, MARK_Y);
    refresh_screen();
    EXPECT_EQ(deepest_active_layer(), 5);
    EXPECT_EQ(page_pixel(1, MARK_X, MARK_Y), 11);  // the quick path left page 1 alone
}

TEST_F(GravityTest, FullRedrawRebuildsBothPages) {
    pit_grid[2][2][15] = CELL_FROZEN;
    clear_full_layers();
    put_block(2, -2, -2, 3);
    for (int16_t mode : {state::QUICK_MOVES_NORMAL, state::QUICK_MOVES_FASTEST}) {
        state::quick_moves = mode;
        full_redraw = 1;
        gfx_set_active_page(1);
        gfx_set_color(11);
        gfx_point(MARK_X, MARK_Y);
        refresh_screen();
        EXPECT_EQ(full_redraw, 0);
        EXPECT_NE(page_pixel(1, MARK_X, MARK_Y), 11);
        if (mode == state::QUICK_MOVES_NORMAL) {
            EXPECT_GT(count_pixels(0, 13), 0);  // solid cubes
        } else {
            EXPECT_EQ(count_pixels(0, 13), 0);  // only the wireframe
            EXPECT_GT(count_pixels(0, state::active_frame_color), 0);
        }
        EXPECT_EQ(count_pixels(1, 13), 0);
    }
}

TEST_F(GravityTest, StepsSinkWithTheirFramesPerQuickMovesMode) {
    struct Case {
        int16_t mode;
        int frames;
    };
    for (const Case& c : {Case{state::QUICK_MOVES_NORMAL, 9}, Case{state::QUICK_MOVES_FASTER, 1},
                          Case{state::QUICK_MOVES_FASTEST, 0}}) {
        state::quick_moves = c.mode;
        put_block(1, -4, -4, 0);
        const int64_t start = headless.now_us();
        gravity_step();
        const double took_us = static_cast<double>(headless.now_us() - start);
        EXPECT_EQ(block_pos.z, 1);
        EXPECT_EQ(block_landed, 0);
        // Each frame copies the 496 x 344 pit area; the wireframe adds far less than a copy.
        const double copy_us = 496.0 * 344.0 * 0.08;
        EXPECT_GE(took_us, c.frames * copy_us) << c.mode;
        EXPECT_LT(took_us, c.frames * copy_us * 1.4 + 1) << c.mode;
    }
}

TEST_F(GravityTest, LandingFreezesScoresAndResetsTheBlock) {
    state::pit_depth = 9;
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            if (!(y == 0 && x < 2)) {
                pit_grid[x][y][8] = CELL_FROZEN;
            }
        }
    }
    pit_grid[3][3][7] = CELL_FROZEN;
    put_block(2, -4, -4, 8);  // (0,0,8) and (1,0,8): layer 8 becomes full
    refresh_screen();
    state::sound_on = 0;
    gravity_step();
    EXPECT_EQ(block_landed, 1);
    EXPECT_EQ(full_redraw, 1);
    EXPECT_EQ(layers_in_last_clear, 1);
    EXPECT_EQ(layer_fill[8], 1);  // the layer above moved down into it
    EXPECT_EQ(pit_grid[3][3][8], CELL_FROZEN);
    EXPECT_EQ(pit_grid[0][1][8], CELL_EMPTY);
    EXPECT_EQ(blocks_used, 1);
    EXPECT_EQ(cubes_used, 2);
    EXPECT_EQ(score, 2 * 1 * 1 * 15 * 2 * 10 + 300);
    EXPECT_EQ(block_pos.x, -4);
    EXPECT_EQ(block_pos.y, -4);
    EXPECT_EQ(block_pos.z, 0);
    EXPECT_EQ(active_block.cube_count, 0);
    EXPECT_EQ(reference_block.cube_count, 0);
    refresh_screen();  // before the next deal: both pages rebuilt with nothing active
    EXPECT_EQ(count_pixels(0, 13), 0);
}

TEST_F(GravityTest, ABlockOnTheFloorLandsAtTheNextStep) {
    put_block(1, 0, 0, 15);
    refresh_screen();
    gravity_step();
    EXPECT_EQ(block_landed, 1);
    EXPECT_EQ(pit_grid[4][4][15], CELL_FROZEN);
}

TEST_F(GravityTest, FreezeTouchesOnlyTheLayersInPlay) {
    state::pit_depth = 12;
    pit_grid[1][1][11] = CELL_ACTIVE;
    pit_grid[1][1][12] = CELL_ACTIVE;
    freeze_block();
    EXPECT_EQ(pit_grid[1][1][11], CELL_FROZEN);
    EXPECT_EQ(pit_grid[1][1][12], CELL_ACTIVE);
}

}  // namespace
