// SPDX-License-Identifier: GPL-2.0-or-later
// The game-over prompt: its texts and colours, the keys it ignores, and the menu it rebuilds.
#include <gtest/gtest.h>

#include "mechanics/scoring.h"
#include "platform/screen_pages.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/screens_fixture.h"

namespace {

using PromptTest = MenuReplay;

TEST_F(PromptTest, ShowsTheFinalCountsAndItsLinesInTheBackgroundColours) {
    step({ENTER_KEY});
    end_game_with_esc();
    check([] {
        EXPECT_TRUE(prompt_shown());
        EXPECT_EQ(page_pixel(0, 61, 3), 1);  // the pit with its rim filled
        EXPECT_EQ(page_pixel(0, 518, 346), 1);
        EXPECT_TRUE(text_at(0, 10, 30, "Game Over", 7, 1));
        EXPECT_TRUE(text_at(0, 6, 67, "   Score:    ", 12, 0));
        EXPECT_TRUE(text_at(0, 11, 73, "    0", 15, 0));
    });
    EXPECT_EQ(run(), 0);
}

// Six presses of "t" make the pit frame colour 7, the background colour: the lines turn white.
TEST_F(PromptTest, LinesAreWhiteWhenBothBackgroundColoursAreEqual) {
    step(keys("cttttttz"));
    step({ENTER_KEY}, [] { EXPECT_EQ(state::background_frame_color, 7); });
    end_game_with_esc();
    check([] {
        EXPECT_TRUE(prompt_shown());
        EXPECT_TRUE(text_at(0, 11, 27, "Exit Vorka?", 15, 7));
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(PromptTest, OnlyLowerCaseYAndNEndTheWait) {
    step({ENTER_KEY});
    end_game_with_esc();
    std::vector<PcKey> ignored = keys("YNa1 ");
    ignored.insert(ignored.end(), {ENTER_KEY, ESC_KEY, PcKey{0, 72}, PcKey{8, 0x0E}});
    step(ignored, [] {
        EXPECT_TRUE(prompt_shown());
        mark_shown_page();
    });
    step(keys("n"), [] {
        EXPECT_TRUE(shown_page_marked()) << "the prompt was drawn again";
        EXPECT_TRUE(text_at(0, 11, 27, "Exit Vorka?", 7, 1));
    });
    check([] { EXPECT_TRUE(menu_shown()); });
    EXPECT_EQ(run(), 0);
}

// A game that sped up leaves fall_interval lower than the starting interval; the menu after "n"
// shows the starting level again, with the pattern back in a fresh pit.
TEST_F(PromptTest, AfterNoTheMenuShowsTheStartingSpeed) {
    step(keys("pp"));
    step({ENTER_KEY}, [] { EXPECT_TRUE(levels_shown(3, 1)); });
    end_game_with_esc();
    step(keys("n"), [] {
        state::fall_interval = 2;
        state::pit_grid[2][2][5] = state::CELL_FROZEN;
        state::layer_fill[5] = 9;
    });
    check([] {
        EXPECT_TRUE(menu_shown());
        EXPECT_TRUE(levels_shown(3, 1));
        EXPECT_EQ(state::fall_interval, 8);
        EXPECT_EQ(state::pit_grid[2][2][5], state::CELL_EMPTY);
        EXPECT_EQ(state::pit_grid[4][4][7], state::CELL_FROZEN);
        EXPECT_EQ(state::layer_fill[5], 1);
        EXPECT_EQ(page_pixel(0, 75, 35), state::active_color);
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(PromptTest, YesEndsTheProgramWithExitCodeOne) {
    step({ENTER_KEY});
    end_game_with_esc();
    step(keys("Yy"));
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(headless.display_open());
}

}  // namespace
