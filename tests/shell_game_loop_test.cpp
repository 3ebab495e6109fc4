// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games on the headless backend: the fall timing, Space, Esc, the pre-fill, game over and
// the speed-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "mechanics/scoring.h"
#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "shell/game_loop.h"
#include "state/blocks.h"
#include "state/counters.h"
#include "state/key_buffer.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

using namespace mechanics;

using namespace state;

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
    EXPECT_EQ(state::key_char, 27);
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
    state::pit_depth = 9;
    state::fall_interval = 1;  // speed level 10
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

// The falling block's cells as the pit grid marks them, (x, y, layer).
using Cells = std::set<std::array<int, 3>>;

Cells active_cells() {
    Cells cells;
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            for (int layer = 0; layer < PIT_LAYERS; ++layer) {
                if (pit_grid[x][y][layer] == CELL_ACTIVE) {
                    cells.insert({x, y, layer});
                }
            }
        }
    }
    return cells;
}

std::array<int, 3> least_corner(const Cells& cells) {
    std::array<int, 3> corner = {99, 99, 99};
    for (const auto& cell : cells) {
        for (int i = 0; i < 3; ++i) {
            corner[i] = std::min(corner[i], cell[i]);
        }
    }
    return corner;
}

// The cells moved so that their least corner is at the origin: the block's shape.
Cells shape_of(const Cells& cells) {
    const std::array<int, 3> corner = least_corner(cells);
    Cells shape;
    for (const auto& cell : cells) {
        shape.insert({cell[0] - corner[0], cell[1] - corner[1], cell[2] - corner[2]});
    }
    return shape;
}

// The shape after a quarter turn about an axis (0 x, 1 y, 2 z), one way or the other.
Cells turned(const Cells& shape, int axis, int way) {
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    Cells cells;
    for (auto cell : shape) {
        const int u = cell[a];
        const int v = cell[b];
        cell[a] = way > 0 ? -v : v;
        cell[b] = way > 0 ? u : -u;
        cells.insert(cell);
    }
    return shape_of(cells);
}

// Every extended key slides the block and every turn key turns it, through the game loop's own
// reading of the keys: each key is typed well after the one before has been carried out.
TEST_F(GameLoopTest, EveryExtendedKeySlidesAndEveryTurnKeyTurnsTheBlock) {
    state::fall_interval = 1;  // sinks a layer a second, so that the turns have room
    struct Slide {
        const char* key;
        uint8_t scan;
        int dx, dy;
    };
    const Slide slides[] = {{"Right", 77, 1, 0},  {"Down", 80, 0, 1},     {"Page Down", 81, 1, 1},
                            {"Home", 71, -1, -1}, {"Page Up", 73, 1, -1}, {"End", 79, -1, 1},
                            {"Left", 75, -1, 0},  {"Up", 72, 0, -1}};
    struct Turn {
        char key;
        int axis;
        char undone_by;
    };
    const Turn turns[] = {{'q', 0, 'a'}, {'w', 1, 's'}, {'e', 2, 'd'}};
    constexpr int64_t STEP_US = 400000;

    struct Seen {
        std::string key;
        Cells before;
        Cells after;
    };
    std::vector<Seen> seen;
    int64_t at = 2000000;
    auto press = [&](const std::string& key, uint8_t character, uint8_t scan) {
        headless.schedule(at, [&seen, key, character, scan] {
            seen.push_back({key, active_cells(), {}});
            keyboard_ring_push(character, scan);
        });
        headless.schedule(at + STEP_US / 2, [&seen] { seen.back().after = active_cells(); });
        at += STEP_US;
    };
    for (const Slide& slide : slides) {
        press(slide.key, 0, slide.scan);
    }
    for (const Turn& turn : turns) {
        press(std::string(1, turn.key), static_cast<uint8_t>(turn.key), 0);
        press(std::string(1, turn.undone_by), static_cast<uint8_t>(turn.undone_by), 0);
    }
    type_at(at, 27, 1);
    EXPECT_TRUE(play());
    ASSERT_EQ(seen.size(), std::size(slides) + 2 * std::size(turns));
    EXPECT_EQ(blocks_used, 0) << "one block for every key";

    for (size_t i = 0; i < std::size(slides); ++i) {
        SCOPED_TRACE(seen[i].key);
        const auto before = least_corner(seen[i].before);
        const auto after = least_corner(seen[i].after);
        EXPECT_EQ(shape_of(seen[i].after), shape_of(seen[i].before));
        EXPECT_EQ(after[0] - before[0], slides[i].dx);
        EXPECT_EQ(after[1] - before[1], slides[i].dy);
    }
    for (size_t i = 0; i < std::size(turns); ++i) {
        const Seen& turn = seen[std::size(slides) + 2 * i];
        const Seen& undo = seen[std::size(slides) + 2 * i + 1];
        SCOPED_TRACE(turn.key);
        const Cells shape = shape_of(turn.before);
        const int axis = turns[i].axis;
        ASSERT_NE(turned(shape, axis, 1), shape) << "a block that a turn about this axis changes";
        ASSERT_NE(turned(shape, axis, -1), shape);
        const Cells after = shape_of(turn.after);
        EXPECT_TRUE(after == turned(shape, axis, 1) || after == turned(shape, axis, -1));
        EXPECT_EQ(shape_of(undo.after), shape) << undo.key << " turns it back";
    }
}

TEST_F(GameLoopTest, SkillFivePrefillsTheLowerHalfWithSixteenCubesALayer) {
    const std::pair<int16_t, int> cases[] = {{16, 8}, {12, 6}, {9, 5}};
    for (const auto& [depth, top_filled] : cases) {
        clear_pit_grid();
        state::pit_depth = depth;
        state::skill_level = 5;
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
    state::skill_level = 1;
    shell::prefill_pit();
    for (int x = 0; x < PIT_SIZE; ++x) {
        for (int y = 0; y < PIT_SIZE; ++y) {
            EXPECT_EQ(pit_grid[x][y][15], CELL_EMPTY);
        }
    }
}

TEST_F(GameLoopTest, ABlockThatCannotEnterEndsTheGameWithoutBeingDrawn) {
    state::pit_depth = 9;
    state::active_color_setting = 13;  // a colour nothing else uses
    for (int64_t at = 3000000; at < 60000000; at += 1500000) {
        type_at(at, ' ', 0x39);
    }
    EXPECT_TRUE(play());  // ended by itself, blocks stacked up to the entry
    EXPECT_NE(state::key_char, 27);
    EXPECT_GE(blocks_used, 3);
    EXPECT_EQ(count_pixels(0, 13), 0);
}

TEST_F(GameLoopTest, SpeedRisesOneLevelPerHundredCubesAndStopsAtTen) {
    gfx_set_active_page(1);
    state::cubes_used = 99;
    shell::update_speed();
    EXPECT_EQ(state::fall_interval, 10);
    state::cubes_used = 100;
    shell::update_speed();
    EXPECT_EQ(state::fall_interval, 9);
    EXPECT_TRUE(text_at(0, 3, 2, " 2", 15, 0));
    EXPECT_TRUE(text_at(1, 3, 2, " 2", 15, 0));
    shell::update_speed();  // at most one level at a time: 200 are needed for the next
    EXPECT_EQ(state::fall_interval, 9);
    state::fall_interval = 1;
    state::cubes_used = 30000;
    shell::update_speed();
    EXPECT_EQ(state::fall_interval, 1);
}

}  // namespace
