// SPDX-License-Identifier: GPL-2.0-or-later
// The points of a landed block and the counters of a game.
#include <gtest/gtest.h>

#include <cstdint>

#include "mechanics/scoring.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/settings.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using namespace state;

// Sets the scoring globals by hand, runs score_block and compares block_points, the running score
// and the use counters with worked numbers. The factors are state that stays from call to call, so
// a test sets the ones it varies before calling score_cubes. drop_layer is the exception: scoring
// puts it back to 1.
class ScoringTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        init_shape_table();
    }

    // A landed block of that many cubes, scored; its points.
    static int32_t score_cubes(int16_t cubes) {
        active_block.cube_count = cubes;
        score_block();
        return block_points;
    }
};

// 3 cubes, speed level 1, skill 1, block set "medium".
TEST_F(ScoringTest, WorkedExamples) {
    EXPECT_EQ(drop_layer, 1) << "a block that lands without Space";
    layers_in_last_clear = 0;
    EXPECT_EQ(score_cubes(3), 900);
    drop_layer = 0;  // dropped with Space from the entry layer
    layers_in_last_clear = 2;
    // 3 cubes x (16 - 0) layers x 10 x 2 for the block set is 960; clearing two layers adds 800.
    EXPECT_EQ(score_cubes(3), 960 + 800);
    EXPECT_EQ(score, 900 + 1760);
    EXPECT_EQ(blocks_used, 2);
    EXPECT_EQ(cubes_used, 6);
    EXPECT_EQ(drop_layer, 1);
}

TEST_F(ScoringTest, LayerBonusIsAddedUnmultiplied) {
    const int32_t bonus[] = {0, 300, 800, 1500, 2400, 3600, 0, 0};
    state::skill_level = 5;
    state::block_set = 4;
    for (int16_t layers = 0; layers < 8; ++layers) {
        layers_in_last_clear = layers;
        // drop_layer is not set here: it stays at 1 between blocks, which gives the factor 15. The
        // product is 3750 before the bonus.
        EXPECT_EQ(score_cubes(1), 1 * 1 * 5 * 15 * 5 * 10 + bonus[layers]) << layers;
    }
}

TEST_F(ScoringTest, EveryFactorCounts) {
    struct Case {
        int16_t cubes, fall_interval, skill, drop, block_set;
        int32_t points;
    };
    const Case cases[] = {
        {1, 10, 1, 0, 0, 160}, {1, 10, 1, 14, 0, 20},   {1, 10, 1, 15, 0, 10},
        {1, 10, 1, 1, 0, 150}, {1, 1, 1, 1, 0, 1500},   {2, 10, 3, 1, 0, 900},
        {1, 10, 1, 1, 2, 450}, {6, 1, 5, 0, 4, 240000},
    };
    for (const Case& c : cases) {
        state::fall_interval = c.fall_interval;
        state::skill_level = c.skill;
        state::block_set = c.block_set;
        // Needed for each case, because the block scored before left drop_layer at 1.
        drop_layer = c.drop;
        layers_in_last_clear = 0;
        EXPECT_EQ(score_cubes(c.cubes), c.points) << c.cubes << " cubes, drop " << c.drop;
    }
}

TEST_F(ScoringTest, ScoreWrapsAroundAs32BitSignedArithmetic) {
    score = INT32_MAX - 100;
    layers_in_last_clear = 0;
    score_cubes(3);
    // The block is worth 900, so the sum is INT32_MAX + 800, which wraps to INT32_MIN + 799.
    EXPECT_EQ(score, INT32_MIN + 799);
}

}  // namespace
