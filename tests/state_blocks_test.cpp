// SPDX-License-Identifier: GPL-2.0-or-later
// The pit grid, the shape table and dealing.
#include <gtest/gtest.h>

#include <set>

#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace state;

using BlocksTest = KitTest;

// Pins the memory order: 16 layers to a y and 5 y's, or 80 cells, to an x. Cell [2][3][4] is
// therefore 160 + 48 + 4 = 212 cells from the start.
TEST_F(BlocksTest, GridIsStoredWithXOutermostThenYThenLayer) {
    pit_grid[2][3][4] = CELL_FROZEN;
    EXPECT_EQ((&pit_grid[0][0][0])[2 * 80 + 3 * 16 + 4], CELL_FROZEN);
}

TEST_F(BlocksTest, ClearingActiveCellsLeavesFrozenOnesInEveryLayer) {
    // The active cells sit at opposite corners, in the first and last layers, so a clearing loop
    // that stops short in any direction leaves one behind. The frozen cell shares the last layer
    // with one of them.
    pit_grid[0][0][0] = CELL_ACTIVE;
    pit_grid[4][4][15] = CELL_ACTIVE;
    pit_grid[1][2][15] = CELL_FROZEN;
    clear_active_cells();
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            for (int layer = 0; layer < PIT_LAYERS; ++layer) {
                EXPECT_NE(pit_grid[x][y][layer], CELL_ACTIVE);
            }
        }
    }
    EXPECT_EQ(pit_grid[1][2][15], CELL_FROZEN);
    // Unlike clear_active_cells(), this empties frozen cells as well.
    clear_pit_grid();
    EXPECT_EQ(pit_grid[1][2][15], CELL_EMPTY);
}

// The shapes dealt in play, offsets x, y, z in the order of the game's table.
struct Shape {
    // Only the first cubes rows of offsets belong to the shape; the rest are zero filler and are
    // not compared.
    int cubes;
    int offsets[5][3];
};
const Shape DEALT[DEALT_KINDS] = {
    {1, {{0, 0, 0}}},
    {2, {{0, 0, 0}, {1, 0, 0}}},
    {3, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
    {3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}},
    {4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 0, 1}}},
    {4, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}}},
    {4, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {4, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {2, 0, 1}}},
    {4, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}}},
    {4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}}},
    {4, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}}},
    {4, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
    {5, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
};

TEST_F(BlocksTest, ShapeTableHoldsTheThirteenShapesAndEmptyWorkLists) {
    init_shape_table();
    // Kinds are numbered from 1 and slot 0 stays empty, so kind n is compared with DEALT[n - 1].
    EXPECT_EQ(shape_table[0].cube_count, 0);
    for (int kind = 1; kind <= DEALT_KINDS; ++kind) {
        const Shape& shape = DEALT[kind - 1];
        ASSERT_EQ(shape_table[kind].cube_count, shape.cubes) << "kind " << kind;
        for (int i = 0; i < shape.cubes; ++i) {
            const CubeOffset c = shape_table[kind].cubes[i];
            EXPECT_EQ(c.x, shape.offsets[i][0]) << "kind " << kind << ", cube " << i;
            EXPECT_EQ(c.y, shape.offsets[i][1]) << "kind " << kind << ", cube " << i;
            EXPECT_EQ(c.z, shape.offsets[i][2]) << "kind " << kind << ", cube " << i;
        }
    }
    // The slots after the thirteen dealt kinds must hold no cubes.
    for (int slot = 14; slot <= 84; ++slot) {
        EXPECT_EQ(shape_table[slot].cube_count, 0);
    }
    EXPECT_EQ(active_block.cube_count, 0);
    EXPECT_EQ(reference_block.cube_count, 0);
    EXPECT_EQ(scratch_block.cube_count, 0);
}

TEST_F(BlocksTest, BuildAndClearBlock) {
    init_shape_table();
    // Kind 12 is the straight row of four, whose last cube has x 3. That makes it easy to see
    // whether both work lists were filled, and later whether an old offset is still there.
    build_block(12);
    ASSERT_EQ(active_block.cube_count, 4);
    ASSERT_EQ(reference_block.cube_count, 4);
    EXPECT_EQ(active_block.cubes[3].x, 3);
    EXPECT_EQ(reference_block.cubes[3].x, 3);
    build_block(1);  // offsets beyond the count keep their old values
    EXPECT_EQ(active_block.cube_count, 1);
    EXPECT_EQ(active_block.cubes[3].x, 3);
    clear_block();
    EXPECT_EQ(active_block.cube_count, 0);
    EXPECT_EQ(reference_block.cube_count, 0);
    // Clearing goes further than building a smaller block: every x offset of both lists must
    // return to zero, not just the counts.
    for (int i = 0; i < WORK_LIST_CUBES; ++i) {
        EXPECT_EQ(active_block.cubes[i].x, 0);
        EXPECT_EQ(reference_block.cubes[i].x, 0);
    }
}

TEST_F(BlocksTest, DealtKindsAreOneToThirteenAndAlikeWithinASecond) {
    init_shape_table();
    // Set apart from the default so that the check on active_color shows that dealing copies the
    // setting.
    state::active_color_setting = 11;
    std::set<int> kinds;
    for (int second = 0; second < 400; ++second) {
        // The five block sets take turns, so the range of kinds is tested for each of them.
        state::block_set = static_cast<int16_t>(second % 5);
        deal_block();
        const int16_t kind = block_type;
        ASSERT_GE(kind, 1);
        ASSERT_LE(kind, DEALT_KINDS);
        EXPECT_EQ(active_block.cube_count, shape_table[kind].cube_count);
        EXPECT_EQ(state::active_color, 11);
        // The second deal comes 0.9 s after the first, and the 0.1 s spent after it completes the
        // second. Each round thus starts one whole second after the last; other amounts would let
        // the deals drift over a boundary, where the kind may change.
        headless.spend_us(900000);
        deal_block();  // still within the same second
        EXPECT_EQ(block_type, kind);
        headless.spend_us(100000);
        kinds.insert(kind);
    }
    // Over the 400 seconds every kind must turn up at least once, across all the block sets
    // together.
    EXPECT_EQ(kinds.size(), 13u);
}

}  // namespace
