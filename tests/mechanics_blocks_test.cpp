// The pit grid, the shape table and dealing.
#include <gtest/gtest.h>

#include <set>

#include "mechanics/blocks.h"
#include "mechanics/pit.h"
#include "screens/settings.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using BlocksTest = KitTest;

// A step in x skips 5 * 16 = 80 cells and a step in y skips 16, so cell (2, 3, 4) has the flat
// index 160 + 48 + 4 = 212. The layers of one column therefore lie next to each other.
TEST_F(BlocksTest, GridIsStoredWithXOutermostThenYThenLayer) {
    pit_grid[2][3][4] = CELL_FROZEN;
    EXPECT_EQ((&pit_grid[0][0][0])[2 * 80 + 3 * 16 + 4], CELL_FROZEN);
}

TEST_F(BlocksTest, ClearingActiveCellsLeavesFrozenOnesInEveryLayer) {
    // The active cells sit in opposite corners, at the first and last index of each axis, so a
    // loop that ends one short leaves one behind.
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
    clear_pit_grid();
    EXPECT_EQ(pit_grid[1][2][15], CELL_EMPTY);
}

TEST_F(BlocksTest, ShapeTableHoldsTheThirteenShapesAndEmptyWorkLists) {
    init_shape_table();
    // Indexed by kind; entry 0 is an empty shape.
    const int16_t counts[] = {0, 1, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5};
    for (int kind = 0; kind <= DEALT_KINDS; ++kind) {
        EXPECT_EQ(shape_table[kind].cube_count, counts[kind]) << kind;
    }
    for (int kind = 1; kind <= DEALT_KINDS; ++kind) {
        // With the first cube at offset zero, block_pos alone tells which cell it takes at rest.
        const CubeOffset first = shape_table[kind].cubes[0];
        EXPECT_EQ(first.x, 0);
        EXPECT_EQ(first.y, 0);
        EXPECT_EQ(first.z, 0);
        // No two cubes of a shape share a cell, and the cubes touch face to face.
        std::set<std::tuple<float, float, float>> cells;
        for (int i = 0; i < shape_table[kind].cube_count; ++i) {
            const CubeOffset c = shape_table[kind].cubes[i];
            cells.insert({c.x, c.y, c.z});
        }
        // The set drops repeated offsets, so its size equals cube_count only when all cells
        // differ.
        EXPECT_EQ(static_cast<int>(cells.size()), shape_table[kind].cube_count);
    }
    const CubeOffset l13 = shape_table[13].cubes[4];
    EXPECT_EQ(l13.x, 0);
    EXPECT_EQ(l13.y, 1);
    EXPECT_EQ(l13.z, 1);
    for (int slot = 14; slot <= 84; ++slot) {
        EXPECT_EQ(shape_table[slot].cube_count, 0);
    }
    EXPECT_EQ(active_block.cube_count, 0);
    EXPECT_EQ(reference_block.cube_count, 0);
    EXPECT_EQ(scratch_block.cube_count, 0);
}

TEST_F(BlocksTest, BuildAndClearBlock) {
    init_shape_table();
    build_block(12);
    ASSERT_EQ(active_block.cube_count, 4);
    ASSERT_EQ(reference_block.cube_count, 4);
    EXPECT_EQ(active_block.cubes[3].x, 3);
    EXPECT_EQ(reference_block.cubes[3].x, 3);
    build_block(1);  // offsets beyond the count keep their old values
    EXPECT_EQ(active_block.cube_count, 1);
    // Whoever reads the list must stop at cube_count: here the x of 3 is left over from kind 12.
    EXPECT_EQ(active_block.cubes[3].x, 3);
    clear_block();
    EXPECT_EQ(active_block.cube_count, 0);
    EXPECT_EQ(reference_block.cube_count, 0);
    // Unlike build_block, clear_block also zeroes the offsets, over the full length of the list.
    for (int i = 0; i < WORK_LIST_CUBES; ++i) {
        EXPECT_EQ(active_block.cubes[i].x, 0);
        EXPECT_EQ(reference_block.cubes[i].x, 0);
    }
}

TEST_F(BlocksTest, DealtKindsAreOneToThirteenAndAlikeWithinASecond) {
    init_shape_table();
    screens::active_color_setting = 11;
    std::set<int> kinds;
    for (int second = 0; second < 400; ++second) {
        // Cycles through 0 to 4, since the range of kinds must hold for each of these sets.
        screens::block_set = static_cast<int16_t>(second % 5);
        deal_block();
        // Kept in a local because the second deal writes block_type again.
        const int16_t kind = block_type;
        ASSERT_GE(kind, 1);
        ASSERT_LE(kind, DEALT_KINDS);
        EXPECT_EQ(active_block.cube_count, shape_table[kind].cube_count);
        EXPECT_EQ(screens::active_color, 11);
        headless.spend_us(900000);
        deal_block();  // still within the same second
        EXPECT_EQ(block_type, kind);
        // 900000 + 100000 us make one full second, so the next round deals under a new one.
        headless.spend_us(100000);
        kinds.insert(kind);
    }
    EXPECT_EQ(kinds.size(), 13u);
}

}  // namespace
