// SPDX-License-Identifier: GPL-2.0-or-later
// Quarter turns of the falling block: the pivots tried, the sweep through the turn, the stored
// offsets and the frames drawn.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "mechanics/placement.h"
#include "mechanics/rotation.h"
#include "mechanics/turn_frame.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "render/falling_block.h"
#include "render/meshes.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using namespace state;

using Cell = std::array<int, 3>;  // x, y, layer

struct Key {
    char name;
    Axis axis;
    int16_t direction;
};

constexpr Key KEYS[] = {{'q', Axis::x, 1},  {'a', Axis::x, -1}, {'w', Axis::y, 1},
                        {'s', Axis::y, -1}, {'e', Axis::z, 1},  {'d', Axis::z, -1}};

const Key& key(char name) {
    for (const Key& k : KEYS) {
        if (k.name == name) {
            return k;
        }
    }
    throw std::invalid_argument("no such key");
}

// The quarter turn of each key on an offset from the pivot, in whole cells.
Cell turned(const Key& k, Cell c) {
    const int x = c[0], y = c[1], z = c[2];
    switch (k.name) {
        case 'q':
            return {x, -z, y};
        case 'a':
            return {x, z, -y};
        case 'w':
            return {z, y, -x};
        case 's':
            return {-z, y, x};
        case 'e':
            return {-y, x, z};
        default:
            return {y, -x, z};
    }
}

std::vector<CubeOffset> shape(int16_t kind) {
    const ShapeEntry& entry = shape_table[kind];
    return std::vector<CubeOffset>(entry.cubes, entry.cubes + entry.cube_count);
}

std::vector<CubeOffset> list_of(const ShapeEntry& entry) {
    return std::vector<CubeOffset>(entry.cubes, entry.cubes + entry.cube_count);
}

bool same_offsets(const std::vector<CubeOffset>& a, const std::vector<CubeOffset>& b) {
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(CubeOffset)) == 0;
}

class RotationTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
        init_shape_table();
    }

    // The cubes become both lists, the first cube resting in the given cell.
    static void set_block(const std::vector<CubeOffset>& cubes, Cell first) {
        active_block.cube_count = static_cast<int16_t>(cubes.size());
        reference_block.cube_count = active_block.cube_count;
        for (size_t i = 0; i < cubes.size(); ++i) {
            active_block.cubes[i] = reference_block.cubes[i] = cubes[i];
        }
        block_pos = PitVector{static_cast<float>(first[0] - 4), static_cast<float>(first[1] - 4),
                              static_cast<float>(first[2])};
    }

    // Offset + block_pos + (4, 4, 0), in list order.
    static std::vector<Cell> block_cells() {
        std::vector<Cell> cells;
        for (int i = 0; i < active_block.cube_count; ++i) {
            const CubeOffset& c = active_block.cubes[i];
            cells.push_back({static_cast<int>(c.x + block_pos.x) + 4,
                             static_cast<int>(c.y + block_pos.y) + 4,
                             static_cast<int>(c.z + block_pos.z)});
        }
        return cells;
    }

    static void freeze(Cell c) { pit_grid[c[0]][c[1]][c[2]] = CELL_FROZEN; }

    static void expect_angles_at_rest() {
        EXPECT_EQ(block_angle.x, 0);
        EXPECT_EQ(block_angle.y, 0);
        EXPECT_EQ(block_angle.z, 0);
    }

    static void press(const Key& k) { turn_block(k.axis, k.direction); }
};

// Kind 7 holds the three unit offsets, so its turned offsets show each key's whole mapping. In
// free space the first cube is the pivot and keeps its cell.
TEST_F(RotationTest, EachKeyTurnsAboutItsAxisAndFourPressesComeBack) {
    const struct {
        char key;
        std::array<CubeOffset, 3> units;  // where (1,0,0), (0,1,0) and (0,0,1) go
    } cases[] = {
        {'q', {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}}}, {'a', {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}}},
        {'w', {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}}}, {'s', {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}}},
        {'e', {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}}, {'d', {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}}},
    };
    for (const auto& c : cases) {
        set_block(shape(7), {2, 2, 8});  // (0,0,0) (1,0,0) (0,1,0) (0,0,1)
        const std::vector<Cell> first_cells = block_cells();
        press(key(c.key));
        const std::vector<CubeOffset> wanted = {{0, 0, 0}, c.units[0], c.units[1], c.units[2]};
        EXPECT_TRUE(same_offsets(list_of(active_block), wanted)) << c.key;
        EXPECT_TRUE(same_offsets(list_of(reference_block), wanted)) << c.key;
        EXPECT_EQ(block_cells()[0], first_cells[0]) << c.key;
        expect_angles_at_rest();
        for (int i = 0; i < 3; ++i) {
            press(key(c.key));
        }
        EXPECT_EQ(block_cells(), first_cells) << c.key;
        EXPECT_TRUE(same_offsets(list_of(reference_block), shape(7))) << c.key;
    }
}

// The bar of four in cells (0, 0) to (3, 0) of layer 0: with d, pivots 0 to 2 would put cubes at
// y below 0; pivot 3 is taken. With e the first cube serves.
TEST_F(RotationTest, BarInTheCornerTurnsAboutTheFirstCubeThatFits) {
    const struct {
        char key;
        std::vector<Cell> cells;
        std::vector<CubeOffset> offsets;
        PitVector pos;
    } cases[] = {
        {'d',
         {{3, 3, 0}, {3, 2, 0}, {3, 1, 0}, {3, 0, 0}},
         {{0, 0, 0}, {0, -1, 0}, {0, -2, 0}, {0, -3, 0}},
         {-1, -1, 0}},
        {'e',
         {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}},
         {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}},
         {-4, -4, 0}},
    };
    for (const auto& c : cases) {
        set_block(shape(12), {0, 0, 0});
        press(key(c.key));
        EXPECT_EQ(block_cells(), c.cells) << c.key;
        EXPECT_TRUE(same_offsets(list_of(active_block), c.offsets)) << c.key;
        EXPECT_TRUE(same_offsets(list_of(reference_block), c.offsets)) << c.key;
        EXPECT_EQ(block_pos.x, c.pos.x) << c.key;
        EXPECT_EQ(block_pos.y, c.pos.y) << c.key;
        EXPECT_EQ(block_pos.z, c.pos.z) << c.key;
        expect_angles_at_rest();
    }
}

// The bar of three in cells (1, 2) to (3, 2) turned with e. About cube 0, cube 2 passes (3, 3) at
// 15 degrees, (2, 3) at 45 and (2, 4) at 75; a frozen cube there sends the turn on to a later
// pivot: cube 2 for the first two (about cube 1 the path or the end is taken), cube 1 for the
// last.
TEST_F(RotationTest, FrozenCubeInThePathRefusesThatPivotOnly) {
    const struct {
        const char* what;
        std::vector<Cell> frozen;
        std::vector<Cell> cells;
    } cases[] = {
        {"free", {}, {{1, 2, 5}, {1, 3, 5}, {1, 4, 5}}},
        {"15 degrees", {{3, 3, 5}}, {{3, 0, 5}, {3, 1, 5}, {3, 2, 5}}},
        {"45 degrees", {{2, 3, 5}}, {{3, 0, 5}, {3, 1, 5}, {3, 2, 5}}},
        {"75 degrees", {{2, 4, 5}}, {{2, 1, 5}, {2, 2, 5}, {2, 3, 5}}},
        {"not in the same layer", {{3, 3, 4}, {2, 3, 6}}, {{1, 2, 5}, {1, 3, 5}, {1, 4, 5}}},
    };
    for (const auto& c : cases) {
        clear_pit_grid();
        for (const Cell& cell : c.frozen) {
            freeze(cell);
        }
        set_block(shape(4), {1, 2, 5});
        press(key('e'));
        EXPECT_EQ(block_cells(), c.cells) << c.what;
    }
}

TEST_F(RotationTest, PathOfTheFirstCubeIsNotTested) {
    // Two cubes in (1, 2) and (2, 2), turned with e. About cube 0, cube 1 would pass the frozen
    // (2, 3) at 45 degrees; about cube 1, cube 0 passes the frozen (1, 1), which does not count.
    set_block(shape(2), {1, 2, 5});
    freeze({2, 3, 5});
    freeze({1, 1, 5});
    press(key('e'));
    EXPECT_EQ(block_cells(), (std::vector<Cell>{{2, 1, 5}, {2, 2, 5}}));
}

// At 45 degrees a cube two cells along and two across from the pivot sweeps a cell three away:
// beyond the side wall for the first case, below the floor of a 9-layer pit for the second.
TEST_F(RotationTest, SweptCellsOutsideThePitOrBelowTheFloorNeverRefuse) {
    const struct {
        const char* what;
        int16_t depth;
        std::vector<CubeOffset> cubes;
        Cell first;
        char key;
        std::vector<Cell> frozen;
        std::vector<Cell> cells;
    } cases[] = {
        {"past the wall at x = -1",
         16,
         {{0, 0, 0}, {-2, 2, 0}},
         {2, 2, 4},
         'e',
         {},
         {{2, 2, 4}, {0, 0, 4}}},
        {"frozen cube in layer 9 of 9",
         9,
         {{0, 0, 0}, {-2, 0, 2}},
         {2, 2, 6},
         'w',
         {{2, 2, 9}},
         {{2, 2, 6}, {4, 2, 8}}},
        {"frozen cube in layer 9 of 16: refused",
         16,
         {{0, 0, 0}, {-2, 0, 2}},
         {2, 2, 6},
         'w',
         {{2, 2, 9}},
         {{2, 2, 6}, {0, 2, 8}}},
    };
    for (const auto& c : cases) {
        clear_pit_grid();
        state::pit_depth = c.depth;
        for (const Cell& cell : c.frozen) {
            freeze(cell);
        }
        set_block(c.cubes, c.first);
        press(key(c.key));
        EXPECT_EQ(block_cells(), c.cells) << c.what;
    }
}

TEST_F(RotationTest, TurnNoPivotAllowsChangesNothingAndDrawsNothing) {
    // The bar of four in the corner, with d: only pivot 3 keeps inside, and (3, 2) is frozen.
    set_block(shape(12), {0, 0, 0});
    freeze({3, 2, 0});
    const std::vector<Cell> cells = block_cells();
    const int64_t before_us = headless.now_us();
    press(key('d'));
    EXPECT_EQ(headless.now_us(), before_us);
    EXPECT_EQ(count_pixels(0, 0), GFX_WIDTH * GFX_HEIGHT);
    EXPECT_EQ(block_cells(), cells);
    EXPECT_TRUE(same_offsets(list_of(reference_block), shape(12)));
    expect_angles_at_rest();
    // Left based on the last cube, which leaves every later placement unchanged.
    EXPECT_TRUE(
        same_offsets(list_of(active_block), {{-3, 0, 0}, {-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}}));
    EXPECT_EQ(block_pos.x, -1);
    EXPECT_EQ(block_pos.y, -4);
    press(key('e'));
    EXPECT_EQ(block_cells(), (std::vector<Cell>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}}));
}

TEST_F(RotationTest, FrameAtNoStepsIsTheBlockAtRest) {
    set_block(shape(13), {1, 2, 3});
    gfx_set_active_page(0);
    render::draw_falling_block(render::block_cube_mesh, render::cube_mesh, 0, 0, 0);
    gfx_set_active_page(1);
    draw_block_turned(0, 0, 0);
    EXPECT_GT(count_pixels(1, state::active_frame_color), 0);
    EXPECT_TRUE(pages_equal());
}

// The frames go onto page 0 over what it shows, about the pivot taken, and page 1 is active
// again after.
TEST_F(RotationTest, FramesDrawnFollowQuickMoves) {
    const struct {
        const char* what;
        int16_t quick_moves;
        int16_t kind;
        Cell first;
        char key;
        int pivot;
        std::vector<int16_t> frames;
    } cases[] = {
        {"NORMAL", state::QUICK_MOVES_NORMAL, 2, {1, 2, 5}, 'e', 0, {1, 2, 3, 4, 5, 6}},
        {"NORMAL, one cube", state::QUICK_MOVES_NORMAL, 1, {2, 2, 3}, 'w', 0, {1, 2, 3, 4, 5, 6}},
        {"NORMAL, pivot 3",
         state::QUICK_MOVES_NORMAL,
         12,
         {0, 0, 0},
         'd',
         3,
         {-1, -2, -3, -4, -5, -6}},
        {"FASTER", state::QUICK_MOVES_FASTER, 7, {2, 2, 8}, 'q', 0, {6}},
        {"FASTER, pivot 3", state::QUICK_MOVES_FASTER, 12, {0, 0, 0}, 'd', 3, {-6}},
        {"FASTEST", state::QUICK_MOVES_FASTEST, 7, {2, 2, 8}, 's', 0, {}},
    };
    const auto draw_backdrop = [] {
        gfx_erase();
        gfx_set_color(3);
        gfx_rect(150, 400, 100, 250);
    };
    for (const auto& c : cases) {
        state::quick_moves = c.quick_moves;
        gfx_erase();
        gfx_set_active_page(0);
        draw_backdrop();
        gfx_set_active_page(1);
        set_block(shape(c.kind), c.first);
        const Key& k = key(c.key);
        press(k);

        gfx_set_color(5);
        gfx_point(0, 0);
        EXPECT_EQ(page_pixel(1, 0, 0), 5) << c.what << ": page 1 active after";
        EXPECT_EQ(page_pixel(0, 0, 0), 0) << c.what;

        // The block as it was, based on the pivot, with the frames expected.
        const std::vector<CubeOffset> cubes = shape(c.kind);
        const CubeOffset pivot = cubes[c.pivot];
        std::vector<CubeOffset> about_pivot;
        for (const CubeOffset& cube : cubes) {
            about_pivot.push_back({cube.x - pivot.x, cube.y - pivot.y, cube.z - pivot.z});
        }
        set_block(about_pivot,
                  {c.first[0] + static_cast<int>(pivot.x), c.first[1] + static_cast<int>(pivot.y),
                   c.first[2] + static_cast<int>(pivot.z)});
        draw_backdrop();
        for (const int16_t n : c.frames) {
            draw_block_turned(k.axis == Axis::x ? n : 0, k.axis == Axis::y ? n : 0,
                              k.axis == Axis::z ? n : 0);
        }
        EXPECT_TRUE(pages_equal()) << c.what;
    }
}

// Random blocks at random places among random frozen cubes, turned by random keys.
TEST_F(RotationTest, TurnsKeepTheBlockWholeInsideThePitAndOffFrozenCubes) {
    std::mt19937 random(20260101);
    const auto pick = [&random](int n) { return static_cast<int>(random() % n); };
    const int16_t depths[] = {16, 12, 9};
    state::quick_moves = state::QUICK_MOVES_FASTEST;
    const auto inside_and_free = [](const std::vector<Cell>& cells) {
        for (const Cell& c : cells) {
            if (c[0] < 0 || c[0] > 4 || c[1] < 0 || c[1] > 4 || c[2] < 0 ||
                c[2] >= state::pit_depth || pit_grid[c[0]][c[1]][c[2]] == CELL_FROZEN) {
                return false;
            }
        }
        return true;
    };
    int accepted = 0;
    int refused = 0;
    for (int trial = 0; trial < 400; ++trial) {
        clear_pit_grid();
        state::pit_depth = depths[pick(3)];
        const auto kind = static_cast<int16_t>(1 + pick(DEALT_KINDS));
        do {
            set_block(shape(kind), {pick(5), pick(5), pick(state::pit_depth)});
        } while (!inside_and_free(block_cells()));
        const int density = pick(60);
        for (int x = 0; x < PIT_SIZE; ++x) {
            for (int y = 0; y < PIT_SIZE; ++y) {
                for (int layer = 0; layer < PIT_LAYERS; ++layer) {
                    if (pick(100) < density) {
                        pit_grid[x][y][layer] = CELL_FROZEN;
                    }
                }
            }
        }
        for (const Cell& c : block_cells()) {
            pit_grid[c[0]][c[1]][c[2]] = CELL_EMPTY;
        }
        mark_active_cells();

        for (int turn = 0; turn < 8; ++turn) {
            const Key& k = KEYS[pick(6)];
            const std::vector<Cell> before = block_cells();
            const std::vector<CubeOffset> reference_before = list_of(reference_block);
            press(k);
            SCOPED_TRACE(testing::Message() << "trial " << trial << " turn " << turn << " key "
                                            << k.name << " kind " << kind);
            ASSERT_EQ(active_block.cube_count, static_cast<int16_t>(before.size()));
            ASSERT_EQ(reference_block.cube_count, active_block.cube_count);
            expect_angles_at_rest();
            for (int i = 0; i < active_block.cube_count; ++i) {
                for (const float v : {active_block.cubes[i].x, active_block.cubes[i].y,
                                      active_block.cubes[i].z, reference_block.cubes[i].x,
                                      reference_block.cubes[i].y, reference_block.cubes[i].z}) {
                    ASSERT_EQ(v, std::trunc(v));
                }
            }
            const CubeOffset first = reference_block.cubes[0];
            ASSERT_TRUE(first.x == 0 && first.y == 0 && first.z == 0);
            const std::vector<Cell> after = block_cells();
            ASSERT_TRUE(inside_and_free(after));

            const bool committed = same_offsets(list_of(active_block), list_of(reference_block));
            if (committed) {
                // The cells are those of the quarter turn about one of the cubes.
                bool about_some_pivot = false;
                for (const Cell& pivot : before) {
                    bool all = true;
                    for (size_t i = 0; i < before.size(); ++i) {
                        const Cell d = turned(k, {before[i][0] - pivot[0], before[i][1] - pivot[1],
                                                  before[i][2] - pivot[2]});
                        all = all &&
                              after[i] == Cell{pivot[0] + d[0], pivot[1] + d[1], pivot[2] + d[2]};
                    }
                    about_some_pivot = about_some_pivot || all;
                }
                ASSERT_TRUE(about_some_pivot);
                ++accepted;
            } else {
                ASSERT_EQ(after, before);
                ASSERT_TRUE(same_offsets(list_of(reference_block), reference_before));
                const CubeOffset last = active_block.cubes[active_block.cube_count - 1];
                ASSERT_TRUE(last.x == 0 && last.y == 0 && last.z == 0);
                ++refused;
            }
            clear_active_cells();
            mark_active_cells();
        }
    }
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused, 500);
}

}  // namespace
