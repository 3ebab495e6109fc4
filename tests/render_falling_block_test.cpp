// SPDX-License-Identifier: GPL-2.0-or-later
// The falling block's wireframe: where it is drawn and how many lines it takes.
#include <gtest/gtest.h>

#include "platform/kit.h"
#include "platform/pacing.h"
#include "platform/screen_pages.h"
#include "render/cube_painter.h"
#include "render/falling_block.h"
#include "render/meshes.h"
#include "state/blocks.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

using state::active_block;
using state::block_pos;
using state::PitVector;

class FallingBlockTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
    }

    static void set_block(int16_t cubes, PitVector pos) {
        active_block.cube_count = cubes;
        for (int16_t i = 0; i < cubes; ++i) {
            active_block.cubes[i] =
                state::CubeOffset{static_cast<float>(i % 2), static_cast<float>(i / 2 % 2),
                                  static_cast<float>(i / 4)};
        }
        block_pos = pos;
    }

    // The six faces of cell (x, y, layer) outlined on page 0, as the painter frames it.
    static void outline_cell_on_page_0(int16_t x, int16_t y, int16_t layer) {
        gfx_set_active_page(0);
        render::project_cell_cube(x, y, layer);
        render::outline_mesh_faces(render::cube_mesh);
        gfx_set_active_page(1);
    }
};

TEST_F(FallingBlockTest, BlockAtRestIsDrawnOverItsCellInTheFrameColour) {
    set_block(1, state::BLOCK_ENTRY_POS);
    render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
    // The near face of cell (0, 0, 0): x 61..152, y 3..72.
    for (const auto& [x, y] : {std::pair{61, 72}, {61, 3}, {152, 3}, {152, 72}, {100, 3}}) {
        EXPECT_EQ(page_pixel(1, x, y), state::active_frame_color) << x << ", " << y;
    }
    EXPECT_EQ(page_pixel(1, 100, 37), 0) << "nothing is filled";
    outline_cell_on_page_0(0, 0, 0);
    EXPECT_TRUE(pages_equal());
}

// One layer is 5 in view z, one cell 4 in x and 3 in y.
TEST_F(FallingBlockTest, ShiftsInViewUnitsMoveTheBlockByWholeCells) {
    struct Case {
        float shift_x, shift_y, shift_z;
        int16_t cell_x, cell_y, layer;
    };
    const Case cases[] = {{0, 0, 5, 0, 0, 1}, {4, 3, 0, 1, 1, 0}, {8, 0, 10, 2, 0, 2}};
    for (const Case& c : cases) {
        gfx_erase();
        gfx_set_active_page(0);
        gfx_erase();
        gfx_set_active_page(1);
        set_block(1, state::BLOCK_ENTRY_POS);
        render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, c.shift_x, c.shift_y,
                                   c.shift_z);
        outline_cell_on_page_0(c.cell_x, c.cell_y, c.layer);
        EXPECT_TRUE(pages_equal()) << c.shift_x << ", " << c.shift_y << ", " << c.shift_z;
    }
}

TEST_F(FallingBlockTest, CubeOffsetsPlaceEachCubeInItsOwnCell) {
    set_block(2, PitVector{-3, -2, 4});  // cubes in cells (1, 2, 4) and (2, 2, 4)
    render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
    outline_cell_on_page_0(1, 2, 4);
    outline_cell_on_page_0(2, 2, 4);
    EXPECT_TRUE(pages_equal());
    EXPECT_EQ(render::cube_vertices[0].model.x, -1.0f) << "the model cube is left as it was";
}

// Far off the page every line is clipped away, so each costs exactly one drawing call.
TEST_F(FallingBlockTest, EveryCubeDrawsTheFourEdgesOfEachOfItsSixFaces) {
    for (const int16_t cubes : {1, 6}) {
        set_block(cubes, PitVector{100, 0, 0});
        const int64_t before = headless.now_us();
        render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
        EXPECT_EQ(headless.now_us() - before, static_cast<int64_t>(24 * cubes * pacing::CALL_US))
            << cubes;
        EXPECT_EQ(count_pixels(1, state::active_frame_color), 0);
    }
}

}  // namespace
