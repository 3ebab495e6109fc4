// Whole games on the headless backend: the fall timing, Space, Esc, the pre-fill, game over and
// the speed-up.
#include <gtest/gtest.h>

#include <vector>

#include "mechanics/blocks.h"
#include "mechanics/pit.h"
#include "mechanics/scoring.h"
#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "screens/settings.h"
#include "shell/game_loop.h"
#include "shell/key_buffer.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

class GameLoopTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
        init_shape_table();
        headless.set_calendar_start(1767225600 + 3600);
    }

    // Plays until the game ends; false when the events ran out first.
    bool play() {
        try {
            shell::play_game();
            return true;
        } catch (const ProgramExit&) {
            return false;
        }
    }

    // Looks at the game every 10 ms of virtual time until the moment given.
    void watch_until(int64_t end_us, std::function<void()> look) {
        for (int64_t at = 10000; at <= end_us; at += 10000) {
            headless.schedule(at, look);
        }
    }

    void type_at(int64_t at_us, uint8_t character, uint8_t scan = 0) {
        headless.schedule(at_us, [=] { keyboard_ring_push(character, scan); });
    }
};

TEST_F(GameLoopTest, GravityStepsComeEveryTenSecondsOfTheClock) {
    // The interval is restarted after each step from the clock read just after it: each change
    // of fall_clock after the deal is one gravity step.
    std::vector<std::pair<int64_t, int32_t>> restarts;
    watch_until(45000000, [&] {
        if (shell::fall_clock != 0 &&
            (restarts.empty() || restarts.back().second != shell::fall_clock)) {
            restarts.push_back({headless.now_us(), shell::fall_clock});
        }
    });
    type_at(45000000, 27);
    EXPECT_TRUE(play());
    ASSERT_GE(restarts.size(), 4u);
    const double first_after = static_cast<double>(restarts[1].first - restarts[0].first) / 1e6;
    EXPECT_GT(first_after, 9.0);
    EXPECT_LE(first_after, 10.2);  // at most ten seconds, plus the step's own frames
    for (size_t i = 1; i < restarts.size(); ++i) {
        const int32_t advanced = restarts[i].second - restarts[i - 1].second;
        EXPECT_TRUE(advanced == 10 || advanced == 11) << advanced;  // 11: frames crossed a second
    }
    EXPECT_EQ(block_pos.z, static_cast<float>(restarts.size() - 1));
    EXPECT_EQ(shell::key_char, 27);
}

TEST_F(GameLoopTest, SpaceLandsTheBlockAtTheNextSecondWithTheDropFactor) {
    int16_t cubes = 0;
    int64_t landed_at = -1;
    int64_t dropped_at = -1;
    watch_until(8000000, [&] {
        if (dropped_at < 0 && shell::fall_clock != 0 && headless.now_us() > 2500000) {
            cubes = active_block.cube_count;
            dropped_at = headless.now_us();
            keyboard_ring_push(' ', 0x39);
        }
        if (landed_at < 0 && blocks_used == 1) {
            landed_at = headless.now_us();
        }
    });
    type_at(8000000, 27);
    EXPECT_TRUE(play());
    ASSERT_GT(landed_at, 0);
    EXPECT_EQ(landed_at / 1000000 - dropped_at / 1000000, 1);
    EXPECT_EQ(score, cubes * 1 * 1 * 16 * 2 * 10);
    EXPECT_EQ(drop_layer, 1);  // back to 1 once scored
}

TEST_F(GameLoopTest, ABlockLeftToLandScoresWithFactorFifteen) {
    screens::pit_depth = 9;
    screens::fall_interval = 1;  // speed level 10
    int16_t cubes = 0;
    int32_t first_score = -1;
    watch_until(30000000, [&] {
        if (blocks_used == 0) {
            cubes = active_block.cube_count;
        } else if (first_score < 0) {
            first_score = score;
        }
    });
    type_at(30000000, 27);
    EXPECT_TRUE(play());
    ASSERT_GT(cubes, 0);
    EXPECT_EQ(first_score, cubes * 10 * 1 * 15 * 2 * 10);
}

TEST_F(GameLoopTest, SkillFivePrefillsTheLowerHalfWithSixteenCubesALayer) {
    const std::pair<int16_t, int> cases[] = {{16, 8}, {12, 6}, {9, 5}};
    for (const auto& [depth, top_filled] : cases) {
        clear_pit_grid();
        screens::pit_depth = depth;
        screens::skill_level = 5;
        shell::prefill_pit();
        for (int layer = 0; layer < PIT_LAYERS; ++layer) {
            int frozen = 0;
            for (int x = 0; x < PIT_SIZE; ++x) {
                for (int y = 0; y < PIT_SIZE; ++y) {
                    frozen += pit_grid[x][y][layer] == CELL_FROZEN;
                }
            }
            const bool filled = layer >= top_filled && layer < depth;
            EXPECT_EQ(frozen, filled ? 16 : 0) << depth << " " << layer;
        }
    }
    clear_pit_grid();
    screens::skill_level = 1;
    shell::prefill_pit();
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            EXPECT_EQ(pit_grid[x][y][15], CELL_EMPTY);
        }
    }
}

TEST_F(GameLoopTest, ABlockThatCannotEnterEndsTheGameWithoutBeingDrawn) {
    screens::pit_depth = 9;
    screens::active_color_setting = 13;  // a colour nothing else uses
    for (int64_t at = 3000000; at < 60000000; at += 1500000) {
        type_at(at, ' ', 0x39);
    }
    EXPECT_TRUE(play());  // ended by itself, blocks stacked up to the entry
    EXPECT_NE(shell::key_char, 27);
    EXPECT_GE(blocks_used, 3);
    EXPECT_EQ(count_pixels(0, 13), 0);
}

TEST_F(GameLoopTest, SpeedRisesOneLevelPerHundredCubesAndStopsAtTen) {
    gfx_set_active_page(1);
    mechanics::cubes_used = 99;
    shell::update_speed();
    EXPECT_EQ(screens::fall_interval, 10);
    mechanics::cubes_used = 100;
    shell::update_speed();
    EXPECT_EQ(screens::fall_interval, 9);
    EXPECT_TRUE(text_at(0, 3, 2, " 2", 15, 0));
    EXPECT_TRUE(text_at(1, 3, 2, " 2", 15, 0));
    shell::update_speed();  // at most one level at a time: 200 are needed for the next
    EXPECT_EQ(screens::fall_interval, 9);
    screens::fall_interval = 1;
    mechanics::cubes_used = 30000;
    shell::update_speed();
    EXPECT_EQ(screens::fall_interval, 1);
}

}  // namespace
