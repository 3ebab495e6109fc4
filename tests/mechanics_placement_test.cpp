// SPDX-License-Identifier: GPL-2.0-or-later
// The placement test: cubes mapped to cells through the pipeline, the order of the results, and
// the probe marks of a sweep.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "mechanics/placement.h"
#include "mechanics/probe.h"
#include "render/matrix.h"
#include "render/meshes.h"
#include "render/projection.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using namespace state;

// The tests set the shared placement state directly (active_block, block_pos, block_angle,
// pit_depth and the grids), then call one function and look at its result. The helpers write only
// part of that state: set_block leaves block_angle as it was, so a test whose result depends on
// the turn must set the angle itself.
class PlacementTest : public KitTest {
  protected:
    // The cubes become active_block; the first cube lies in the given cell when it is at rest.
    static void set_block(const std::vector<CubeOffset>& cubes, PitCell first) {
        active_block.cube_count = static_cast<int16_t>(cubes.size());
        // Entries past the new count are not cleared; cube_count bounds what is in use.
        for (size_t i = 0; i < cubes.size(); ++i) {
            active_block.cubes[i] = cubes[i];
        }
        // This inverts the mapping at rest, where cell = offset + block_pos + (4, 4, 0): a first
        // cell of (2, 2, 11) gives block_pos (-2, -2, 11). It holds only while the first cube's
        // offset is (0, 0, 0), as in the callers here. Cells outside the pit are allowed.
        block_pos = PitVector{static_cast<float>(first.x - 4), static_cast<float>(first.y - 4),
                              static_cast<float>(first.layer)};
    }

    // There is no range check, so the cell must lie inside the grid: x and y from 0 to 4, layer
    // from 0 to 15.
    static void set_cell(PitCell cell, int16_t state) {
        pit_grid[cell.x][cell.y][cell.layer] = state;
    }
};

// Uses EXPECT so that a wrong cell reports each axis that differs, not just the first.
void expect_cell(PitCell found, PitCell wanted, const char* what) {
    EXPECT_EQ(found.x, wanted.x) << what;
    EXPECT_EQ(found.y, wanted.y) << what;
    EXPECT_EQ(found.layer, wanted.layer) << what;
}

TEST_F(PlacementTest, RoundsHalvesAwayFromZero) {
    const struct {
        float value;
        int16_t rounded;
    } cases[] = {{-0.5f, -1}, {0.5f, 1},   {-0.4f, 0},   {0.4f, 0},     {0.0f, 0},
                 {2.5f, 3},   {-1.5f, -2}, {0.9659f, 1}, {-2.449f, -2}, {15.5f, 16}};
    for (const auto& c : cases) {
        EXPECT_EQ(round_half_away(c.value), c.rounded) << c.value;
    }
}

// Only corners 2 to 5 are read; each axis takes the middle of their extent.
TEST_F(PlacementTest, CellComesFromTheExtentOfCornersTwoToFive) {
    struct Case {
        const char* what;
        render::HomogeneousPoint corners[4];  // view points of corners 2, 3, 4 and 5
        PitCell cell;
    };
    const Case cases[] = {
        // x = -12 / 8 + 2 = 0.5, y = -15 / 6 + 2 = -0.5, layer = (18 - 20) / 5 = -0.4.
        {"halves and -0.4",
         {{-6, -7.5f, 18, 1}, {-6, -7.5f, 18, 1}, {-6, -7.5f, 18, 1}, {-6, -7.5f, 18, 1}},
         {1, -1, 0}},
        // The middle of the extent, not the mean: x (-24 + 0) / 8 + 2 = -1, where the mean of the
        // four would give 0.5; y (0 + 6) / 6 + 2 = 3; layer ((25 + 45) / 2 - 20) / 5 = 3.
        {"extent", {{0, 0, 45, 1}, {0, 6, 25, 1}, {-24, 0, 45, 1}, {0, 0, 45, 1}}, {-1, 3, 3}},
    };
    for (const Case& c : cases) {
        for (int v = 0; v < render::CUBE_VERTICES; ++v) {
            // Far-off values in every corner first: if cube_cell read one outside 2 to 5, it would
            // stretch the extent and move the cell.
            render::block_cube_vertices[v].view = render::HomogeneousPoint{1000, -1000, 1000, 1};
        }
        for (int i = 0; i < 4; ++i) {
            render::block_cube_vertices[2 + i].view = c.corners[i];
        }
        // The view points are written by hand and no cube is placed, so this checks the step from
        // points to cell alone. In the first case 0.5, -0.5 and -0.4 round to (1, -1, 0).
        expect_cell(cube_cell(), c.cell, c.what);
    }
}

// At rest a cube's cell is its offset + block_pos + (4, 4, 0), inside the pit or not.
TEST_F(PlacementTest, CubeAtRestMapsToOffsetPlusPositionEverywhere) {
    // Six steps are a quarter turn, which would move the cube at (1, -2, 3) visibly if NO_TURN let
    // the angle through.
    block_angle = PitVector{0, 0, 6};  // ignored without a turn
    // Runs two cells past the pit on each side (0 to 4 across, 0 to 15 deep), since the mapping
    // itself must not clamp; judging the cell is left to the placement test.
    for (int x = -2; x <= 6; ++x) {
        for (int y = -2; y <= 6; ++y) {
            for (int layer = -2; layer <= 17; ++layer) {
                // The cube looked at is the second, so the first is set back by its offset. For
                // the wanted cell (0, 0, 0) the first goes to (-1, 2, -3), and adding (1, -2, 3)
                // leads back to the origin.
                set_block({{0, 0, 0}, {1, -2, 3}},
                          PitCell{static_cast<int16_t>(x - 1), static_cast<int16_t>(y + 2),
                                  static_cast<int16_t>(layer - 3)});
                const PitCell cell = placed_cell(1, NO_TURN);
                ASSERT_EQ(cell.x, x);
                ASSERT_EQ(cell.y, y);
                ASSERT_EQ(cell.layer, layer);
            }
        }
    }
}

// The cell frame composed as the pipeline does it: block_angle turns after the move is composed,
// explicit steps before it. Placements repeat with many turns and positions, with current_matrix
// disturbed in between, and each must give the matrix and view points of a fresh composition.
TEST_F(PlacementTest, PlacedCubeHasTheMatrixOfAFreshComposition) {
    std::vector<std::array<int16_t, 3>> turns;
    // Six steps make a quarter, so one step is 15 degrees and the range goes just past a quarter
    // turn both ways, with zero included.
    for (int16_t k = -7; k <= 7; ++k) {
        turns.push_back({k, 0, 0});
        turns.push_back({0, k, 0});
        turns.push_back({0, 0, k});
    }
    // The one turn about all three axes at once, where the order of the axes matters.
    turns.push_back({2, 4, -1});
    // Each position differs from the one before in a single coordinate: first z, then y, then x. A
    // placement that kept a stale part of the last move would show up here.
    const PitVector positions[] = {{-3, -3, 6}, {-3, -3, 7}, {-3, -2, 7}, {-1, -2, 7}};
    const auto expect_fresh = [](const render::Matrix4& fresh, const char* what) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // Floats are compared exactly, so the fresh matrix must be built by the same calls
                // in the same order; a product that is only mathematically equal could differ in
                // its last bits. A failed ASSERT leaves just this lambda, and the loops around it
                // go on.
                ASSERT_EQ(render::current_matrix.m[i][j], fresh.m[i][j]) << what << i << j;
            }
        }
        const auto placed = render::block_cube_vertices;
        render::matrix_copy(render::current_matrix, fresh);
        // The mesh still holds the model points of the cube that place_cube set up, so only the
        // matrix could make a difference.
        render::transform_mesh(render::block_cube_mesh);
        for (int v = 0; v < render::CUBE_VERTICES; ++v) {
            ASSERT_EQ(placed[v].view.x, render::block_cube_vertices[v].view.x) << what << v;
            ASSERT_EQ(placed[v].view.y, render::block_cube_vertices[v].view.y) << what << v;
            ASSERT_EQ(placed[v].view.z, render::block_cube_vertices[v].view.z) << what << v;
        }
    };
    // Twice, with current_matrix disturbed before each: the second repeats the first's inputs.
    const auto place_twice = [&expect_fresh](CubeTurn turn, const render::Matrix4& fresh,
                                             const char* what) {
        for (int i = 0; i < 2; ++i) {
            // place_cube must set up current_matrix itself and may not rely on what the last call
            // left there.
            render::matrix_identity();
            place_cube(1, turn);
            expect_fresh(fresh, what);
        }
    };
    // The second pass meets every input again after many others have come between, not only
    // straight after itself.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& k : turns) {
            for (const PitVector pos : positions) {
                SCOPED_TRACE(testing::Message() << "turn " << k[0] << " " << k[1] << " " << k[2]
                                                << ", z " << pos.z << ", pass " << pass);
                set_block({{0, 0, 0}, {2, -1, 1}}, PitCell{0, 0, 0});
                // Replaces the position that set_block has just derived from the cell.
                block_pos = pos;
                // A cell measures 4 by 3 by 5 in view units, and the added 8, 6 and 20 undo the
                // offsets in cube_cell. Position (-3, -3, 6) gives the move (-4, -3, 50), which
                // reads back as x -4 / 4 + 2 = 1, y -3 / 3 + 2 = 1 and layer (50 - 20) / 5 = 6.
                const float tx = 4 * pos.x + 8;
                const float ty = 3 * pos.y + 6;
                const float tz = 5 * pos.z + 20;
                render::Matrix4 fresh;

                block_angle = PitVector{static_cast<float>(k[0]), static_cast<float>(k[1]),
                                        static_cast<float>(k[2])};
                render::matrix_identity();
                render::matrix_scale_cell();
                render::matrix_translate(tx, ty, tz);
                render::matrix_rotate(k[0], k[1], k[2]);
                fresh = render::current_matrix;
                place_twice(BLOCK_ANGLE_TURN, fresh, "block_angle ");

                // Same turn and same move as above, but with the rotation composed before the
                // translation. The two orders must stay apart, as place_cube picks one by the kind
                // of CubeTurn it is given.
                render::matrix_identity();
                render::matrix_scale_cell();
                render::matrix_rotate(k[0], k[1], k[2]);
                render::matrix_translate(tx, ty, tz);
                fresh = render::current_matrix;
                place_twice(turn_steps(k[0], k[1], k[2]), fresh, "steps ");

                render::matrix_identity();
                render::matrix_scale_cell();
                render::matrix_translate(tx, ty, tz);
                fresh = render::current_matrix;
                // block_angle still holds this round's turn, so NO_TURN has to ignore it for the
                // matrices to agree.
                place_twice(NO_TURN, fresh, "no turn ");
            }
        }
    }
    // The turn is about the centre of the cube at the origin: a quarter about z puts (2, -1, 1)
    // at (1, 2, 1), and 6.9 steps are truncated to 6.
    block_pos = PitVector{-3, -3, 6};
    block_angle = PitVector{0, 0, 6.9f};
    place_cube(1, BLOCK_ANGLE_TURN);
    // The mesh still holds cube 1 from the last set_block. Its turned offset (1, 2, 1) plus
    // block_pos (-3, -3, 6) plus (4, 4, 0) is (2, 3, 7).
    expect_cell(cube_cell(), PitCell{2, 3, 7}, "turned");
}

// The results are ordered FIT_FREE, FIT_OUTSIDE, FIT_BLOCKED, and the worst cube decides whatever
// its place in the list. A block with one cube through a wall and another on a frozen cube is
// therefore blocked, not merely outside.
TEST_F(PlacementTest, BlockResultIsTheLargestOfItsCubes) {
    // Here first is the cell of the first cube before any turn, angle is in steps of block_angle,
    // and frozen and active list the grid cells filled beforehand.
    struct Case {
        const char* what;
        int16_t depth;
        std::vector<CubeOffset> cubes;
        PitCell first;
        PitVector angle;
        std::vector<PitCell> frozen;
        std::vector<PitCell> active;
        int16_t result;
    };
    // For a single cube, a layer at or past the depth blocks even when x or y is outside too, as
    // (-1, 5, 12) at depth 12 shows. Otherwise leaving the pit sideways or above layer 0 is
    // outside, a frozen cell blocks and an active one counts as free, so the falling block does
    // not collide with its own marks.
    const Case cases[] = {
        {"depth 12, layer 11", 12, {{0, 0, 0}}, {2, 2, 11}, {}, {}, {}, FIT_FREE},
        {"depth 12, layer 12", 12, {{0, 0, 0}}, {2, 2, 12}, {}, {}, {}, FIT_BLOCKED},
        {"depth 12, layer 12 and a wall", 12, {{0, 0, 0}}, {-1, 5, 12}, {}, {}, {}, FIT_BLOCKED},
        {"depth 16, layer 12", 16, {{0, 0, 0}}, {2, 2, 12}, {}, {}, {}, FIT_FREE},
        {"depth 16, layer 16", 16, {{0, 0, 0}}, {2, 2, 16}, {}, {}, {}, FIT_BLOCKED},
        {"layer -1", 16, {{0, 0, 0}}, {2, 2, -1}, {}, {}, {}, FIT_OUTSIDE},
        {"x -1", 16, {{0, 0, 0}}, {-1, 0, 0}, {}, {}, {}, FIT_OUTSIDE},
        {"y 5", 16, {{0, 0, 0}}, {4, 5, 3}, {}, {}, {}, FIT_OUTSIDE},
        {"on a frozen cube", 16, {{0, 0, 0}}, {3, 1, 4}, {}, {{3, 1, 4}}, {}, FIT_BLOCKED},
        {"on an active cell", 16, {{0, 0, 0}}, {3, 1, 4}, {}, {}, {{3, 1, 4}}, FIT_FREE},
        {"start position", 16, {{0, 0, 0}}, {0, 0, 0}, {}, {{1, 0, 0}, {0, 1, 0}}, {}, FIT_FREE},
        {"start position, frozen", 16, {{0, 0, 0}}, {0, 0, 0}, {}, {{0, 0, 0}}, {}, FIT_BLOCKED},
        {"frozen, then wall",
         16,
         {{0, 0, 0}, {1, 0, 0}},
         {4, 2, 3},
         {},
         {{4, 2, 3}},
         {},
         FIT_BLOCKED},
        {"wall, then frozen",
         16,
         {{0, 0, 0}, {1, 0, 0}},
         {-1, 2, 3},
         {},
         {{0, 2, 3}},
         {},
         FIT_BLOCKED},
        {"wall only", 16, {{0, 0, 0}, {1, 0, 0}}, {4, 2, 3}, {}, {}, {}, FIT_OUTSIDE},
        {"wall among free cubes",
         16,
         {{0, 0, 0}, {0, 2, 0}, {0, 1, 0}},
         {1, 3, 5},
         {},
         {},
         {},
         FIT_OUTSIDE},
        {"floor, then wall", 9, {{0, 0, 0}, {0, -1, -1}}, {1, 0, 9}, {}, {}, {}, FIT_BLOCKED},
        // Turned by block_angle: (1, 0, 0) a quarter about z lies at (0, 1, 0), about -z at
        // (0, -1, 0).
        {"turned into the pit", 16, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}, {0, 0, 6}, {}, {}, FIT_FREE},
        {"turned out of it",
         16,
         {{0, 0, 0}, {1, 0, 0}},
         {0, 0, 0},
         {0, 0, -6},
         {},
         {},
         FIT_OUTSIDE},
        {"turned onto a frozen cube",
         16,
         {{0, 0, 0}, {1, 0, 0}},
         {0, 0, 0},
         {0, 0, 6},
         {{0, 1, 0}},
         {},
         FIT_BLOCKED},
    };
    for (const Case& c : cases) {
        // Grid, depth and angle are set anew for each case, because anything left from the last
        // one would change the result.
        clear_pit_grid();
        state::pit_depth = c.depth;
        set_block(c.cubes, c.first);
        block_angle = c.angle;
        for (const PitCell cell : c.frozen) {
            set_cell(cell, CELL_FROZEN);
        }
        for (const PitCell cell : c.active) {
            set_cell(cell, CELL_ACTIVE);
        }
        // A snapshot to prove that the test only reads the grid; the position is checked in the
        // same way below.
        int16_t grid_before[PIT_SIZE][PIT_SIZE][PIT_LAYERS];
        std::memcpy(grid_before, pit_grid, sizeof(pit_grid));
        EXPECT_EQ(test_block_position(), c.result) << c.what;
        EXPECT_EQ(std::memcmp(grid_before, pit_grid, sizeof(pit_grid)), 0) << c.what;
        EXPECT_EQ(block_pos.z, static_cast<float>(c.first.layer)) << c.what;
        // No early stop: the mesh is left holding the last cube.
        const CubeOffset last = c.cubes.back();
        // Corner 0 of the cube at the origin is (-1, 1, -1) and a cell spans 2 model units, so a
        // last cube at (1, 0, 0) puts it at (1, 1, -1). In "frozen, then wall" this shows that the
        // loop went on after the first cube was already blocked.
        EXPECT_EQ(render::block_cube_vertices[0].model.x, -1 + 2 * last.x) << c.what;
        EXPECT_EQ(render::block_cube_vertices[0].model.y, 1 + 2 * last.y) << c.what;
        EXPECT_EQ(render::block_cube_vertices[0].model.z, -1 + 2 * last.z) << c.what;
    }
}

TEST_F(PlacementTest, ActiveCellsAreMarkedWhereTheCubesRest) {
    // Needed before build_block, which takes kind 13 from the table.
    init_shape_table();
    const struct {
        // The second position rests on the floor: (-1, -1, 14) puts the first cube in cell (3, 3,
        // 14) and the cubes with z 1 in layer 15, the last one.
        PitVector pos;
        std::vector<PitCell> cells;
    } cases[] = {
        // Kind 13: (0,0,0) (1,0,0) (0,0,1) (1,0,1) (0,1,1).
        {BLOCK_ENTRY_POS, {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}},
        {{-1, -1, 14}, {{3, 3, 14}, {4, 3, 14}, {3, 3, 15}, {4, 3, 15}, {3, 4, 15}}},
    };
    for (const auto& c : cases) {
        clear_pit_grid();
        set_cell(PitCell{2, 2, 2}, CELL_FROZEN);
        build_block(13);
        block_pos = c.pos;
        mark_active_cells();
        int active = 0;
        for (int x = 0; x < PIT_SIZE; ++x) {
            for (int y = 0; y < PIT_SIZE; ++y) {
                for (int layer = 0; layer < PIT_LAYERS; ++layer) {
                    active += pit_grid[x][y][layer] == CELL_ACTIVE;
                }
            }
        }
        // The exact count rules out stray marks, which checking the listed cells alone would miss.
        EXPECT_EQ(active, 5);
        for (const PitCell cell : c.cells) {
            EXPECT_EQ(pit_grid[cell.x][cell.y][cell.layer], CELL_ACTIVE)
                << cell.x << ", " << cell.y << ", " << cell.layer;
        }
        EXPECT_EQ(pit_grid[2][2][2], CELL_FROZEN);
    }
}

// With pit_depth 9 the grid's layers 9 to 15 still take marks, but never block.
TEST_F(PlacementTest, ProbeMarksCoverTheWholeGridAndHitsOnlyTheLayersInPlay) {
    state::pit_depth = 9;
    // Every cell starts at 1, so clear_probe_grid has to reach all 16 layers, not just the 9 in
    // play.
    for (auto& column_row : probe_grid) {
        for (auto& column : column_row) {
            for (int16_t& mark : column) {
                mark = 1;
            }
        }
    }
    clear_probe_grid();
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            for (int layer = 0; layer < PIT_LAYERS; ++layer) {
                ASSERT_EQ(probe_grid[x][y][layer], 0) << x << ", " << y << ", " << layer;
            }
        }
    }

    struct Case {
        PitCell cell;
        bool marked;
    };
    // Marking is bounded by the grid and not by pit_depth: layers 9 and 15 are marked at depth 9,
    // while layer 16 and the cells beyond a wall are dropped.
    const Case cases[] = {{{0, 0, 0}, true},  {{4, 4, 8}, true},   {{2, 3, 9}, true},
                          {{1, 1, 15}, true}, {{1, 1, 16}, false}, {{-1, 2, 3}, false},
                          {{2, 5, 3}, false}, {{2, 2, -1}, false}};
    int marks = 0;
    for (const Case& c : cases) {
        set_block({{0, 0, 0}}, c.cell);
        // Must come before mark_probe_cell, which takes no cell and marks the one where the cube
        // just placed lies.
        place_cube(0, NO_TURN);
        mark_probe_cell();
        marks += c.marked;
        if (c.marked) {
            EXPECT_EQ(probe_grid[c.cell.x][c.cell.y][c.cell.layer], 1)
                << c.cell.x << ", " << c.cell.y << ", " << c.cell.layer;
        }
    }
    // Marks pile up over the cases, so the sum should be 4. It also catches a missing range check:
    // in memory (2, 5, 3) is index 160 + 80 + 3 = 243, the same as (3, 0, 3), so a stray mark
    // could land inside the grid unnoticed by the checks above.
    int found = 0;
    for (const auto& column_row : probe_grid) {
        for (const auto& column : column_row) {
            for (const int16_t mark : column) {
                found += mark;
            }
        }
    }
    EXPECT_EQ(found, marks) << "cells outside the grid are not marked";

    struct Hit {
        const char* what;
        PitCell frozen;
        int16_t depth;
        int16_t hits;
    };
    // The marks made above stay in place for all of these. Only the frozen cell and the depth
    // change: cell (2, 3, 9) is no hit at depth 9, where the layers in play end at 8, but is one
    // at depth 12.
    const Hit hits[] = {
        {"marked, frozen, layer 8 of 9", {4, 4, 8}, 9, 1},
        {"marked, frozen, layer 9 of 9", {2, 3, 9}, 9, 0},
        {"marked, frozen, layer 9 of 12", {2, 3, 9}, 12, 1},
        {"frozen, not marked", {3, 3, 3}, 16, 0},
    };
    for (const Hit& h : hits) {
        clear_pit_grid();
        set_cell(h.frozen, CELL_FROZEN);
        // Layer 15 is in play only in the last case, at depth 16, so that is where this cell shows
        // that a mark on an active cell is no hit.
        set_cell(PitCell{1, 1, 15}, CELL_ACTIVE);  // marked, but not frozen
        state::pit_depth = h.depth;
        EXPECT_EQ(probe_hits_frozen(), h.hits) << h.what;
    }
}

}  // namespace
