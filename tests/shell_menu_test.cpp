// SPDX-License-Identifier: GPL-2.0-or-later
// The main-menu dispatcher and the main loop: every menu key reaches its screen, Enter goes on to
// the score check and the game-over prompt, Esc and "y" leave the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mechanics/scoring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "state/counters.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/scores_fixture.h"
#include "tests/screens_fixture.h"

namespace {

// The customise screen is shown.
testing::AssertionResult customize_shown() {
    return text_at(0, 5, 67, "Change Colors", 14, 0);
}

testing::AssertionResult info_shown() {
    return text_at(0, 1, 10, "Move the blocks using the arrow keys or the numeric", 11, 0);
}

testing::AssertionResult scores_shown() {
    return text_at(0, 6, 26, "The Best of the Best:", 7, 1);
}

class ShellMenuTest : public MenuReplay {
  protected:
    // The screen of the key is left with "z" for the menu; opened again, Enter starts the game
    // path from it.
    void leave_with_z_then_enter(char key, testing::AssertionResult (*shown)()) {
        const std::vector<PcKey> open = keys(std::string(1, key));
        step(open);
        step(keys("z"), [=] { EXPECT_TRUE(shown()); });
        step(open, [] {
            EXPECT_TRUE(menu_shown());
            EXPECT_EQ(page_pixel(0, 106, 106), state::layer_colors[0]);
        });
        step({ENTER_KEY}, [=] { EXPECT_TRUE(shown()); });
        end_game_with_esc();
        step(keys("n"), [] { EXPECT_TRUE(prompt_shown()); });
        check([] { EXPECT_TRUE(menu_shown()); });
        EXPECT_EQ(run(), 0);
    }
};

TEST_F(ShellMenuTest, EnterAsTheFirstKeyGoesOnWithTheDefaultsToTheScoreCheckAndThePrompt) {
    step({ENTER_KEY}, [] { EXPECT_TRUE(menu_shown()); });
    end_game_with_esc();
    step(keys("y"), [] {
        EXPECT_TRUE(prompt_shown());
        EXPECT_TRUE(levels_shown(1, 1));
        EXPECT_EQ(state::pit_depth, 16);
        EXPECT_EQ(state::fall_interval, 10);
        EXPECT_TRUE(text_at(0, 7, 68, "         0", 15, 0));  // the final counts
        EXPECT_EQ(read_bytes(), default_file_bytes());        // made sure of after the game
    });
    EXPECT_EQ(run(), 1);
}

TEST_F(ShellMenuTest, ZOnTheCustomiseScreenRebuildsTheMenuWithoutAnotherKey) {
    step(keys("c"));
    step(keys("z"), [] { EXPECT_TRUE(customize_shown()); });
    check([] {
        EXPECT_TRUE(menu_shown());
        // The cubes of the menu pattern are back under the panel.
        EXPECT_EQ(page_pixel(0, 106, 106), state::layer_colors[0]);
        EXPECT_EQ(page_pixel(0, 75, 35), state::active_color);
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(ShellMenuTest, EnterOnTheCustomiseScreenGoesOnWithTheSettingsJustChosen) {
    step(keys("cvw"));
    step({ENTER_KEY}, [] { EXPECT_TRUE(text_at(0, 14, 71, " 9", 14, 0)); });
    end_game_with_esc();
    check([] {
        EXPECT_TRUE(prompt_shown());
        EXPECT_EQ(state::pit_depth, 9);
        EXPECT_EQ(state::quick_moves, state::QUICK_MOVES_FASTER);
        // The left-hand column counts the nine layers in play and no more.
        EXPECT_GT(cell_pixels(0, 16, 5, state::layer_colors[8]), 0);
        EXPECT_EQ(cell_pixels(0, 17, 5, state::background_color), 14 * 8);
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(ShellMenuTest, EscOnTheCustomiseScreenEndsTheProgram) {
    step(keys("c"));
    step({ESC_KEY}, [] { EXPECT_TRUE(customize_shown()); });
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(headless.display_open());
    EXPECT_FALSE(std::filesystem::exists("vorka.dat"));  // no score check on the way out
}

TEST_F(ShellMenuTest, TheSpeedKeyStepsTheLevelWhileTheInfoScreenIsShown) {
    step(keys("i"));
    step(keys("p"), [] { EXPECT_TRUE(info_shown()); });
    check([] {
        EXPECT_TRUE(info_shown());
        EXPECT_TRUE(levels_shown(2, 1));
        EXPECT_EQ(state::start_interval, 9);
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(ShellMenuTest, UpperCaseMenuKeysDoNothing) {
    step(keys("ZCIPKR"), [] {
        EXPECT_TRUE(menu_shown());
        mark_shown_page();
    });
    check([] {
        EXPECT_TRUE(shown_page_marked()) << "the menu picture was rebuilt";
        EXPECT_TRUE(levels_shown(1, 1));
        EXPECT_EQ(state::start_interval, 10);
        EXPECT_FALSE(std::filesystem::exists("vorka.dat"));
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(ShellMenuTest, TheScoresScreenIsLeftWithZOrEnter) {
    leave_with_z_then_enter('r', scores_shown);
}

TEST_F(ShellMenuTest, TheInfoScreenIsLeftWithZOrEnter) {
    leave_with_z_then_enter('i', info_shown);
}

// After "n" the counters of the last game stay until the next menu key has been read.
TEST_F(ShellMenuTest, NoAtThePromptStaysInTheMenuAndYesLeavesWithExitCodeOne) {
    step({ENTER_KEY});
    end_game_with_esc();
    step(keys("n"), [] { state::score = 500; });
    step(keys("p"), [] {
        EXPECT_TRUE(menu_shown());
        EXPECT_EQ(state::score, 500);
    });
    step({ENTER_KEY}, [] { EXPECT_TRUE(levels_shown(2, 1)); });
    end_game_with_esc();
    step(keys("y"), [] {
        EXPECT_TRUE(prompt_shown());
        EXPECT_TRUE(text_at(0, 7, 68, "         0", 15, 0));
    });
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(headless.display_open());
    EXPECT_EQ(gfx_get_mode(), GFX_MODE_TEXT);
}

}  // namespace
