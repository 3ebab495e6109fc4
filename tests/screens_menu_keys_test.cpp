// SPDX-License-Identifier: GPL-2.0-or-later
// The speed and skill keys, the scores screen and the info screen of the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "render/key_help.h"
#include "screens/info_screen.h"
#include "screens/scores_screen.h"
#include "screens/speed_skill.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/scores_fixture.h"
#include "tests/screens_fixture.h"

namespace {

using MenuKeysTest = MenuReplay;

// The right-hand column of the scores and info screens: the status rows emptied, the help panel.
void expect_help_panel() {
    EXPECT_EQ(cell_pixels(0, 6, 70, 0), 14 * 8) << "the score label is gone";
    EXPECT_EQ(cell_pixels(0, 8, 70, 0), 14 * 8);
    EXPECT_TRUE(text_at(0, 10, 67, "Main Menu:  z", 14, 0));
    EXPECT_TRUE(text_at(0, 11, 67, "START:  Enter", 14, 0));
    for (const render::KeyHelpLine& line : render::key_help_lines) {
        EXPECT_TRUE(text_at(0, line.row, 67, line.text, 12, 0));
    }
}

// Each press draws the new level on the shown page only; page 1 keeps the old one until the next
// full picture.
TEST_F(MenuKeysTest, TenSpeedStepsAndFiveSkillStepsComeBackRound) {
    step(keys("ppppppppp"));
    step(keys("p"), [] {
        EXPECT_TRUE(levels_shown(10, 1));
        EXPECT_EQ(state::start_interval, 1);
        EXPECT_TRUE(text_at(1, 3, 2, " 1", 15, 0)) << "page 1 is not drawn on";
    });
    step(keys("kkkk"), [] {
        EXPECT_TRUE(levels_shown(1, 1));
        EXPECT_EQ(state::start_interval, 10);
    });
    step(keys("k"), [] {
        EXPECT_TRUE(levels_shown(1, 5));
        EXPECT_EQ(state::skill_level, 5);
    });
    step(keys("pz"), [] { EXPECT_TRUE(levels_shown(1, 1)); });
    check([] {
        EXPECT_TRUE(menu_shown());
        EXPECT_TRUE(levels_shown(2, 1)) << "the rebuilt menu takes the levels from the settings";
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(MenuKeysTest, TheScoresScreenCreatesTheDefaultFileInAFreshFolderAndListsIt) {
    ASSERT_FALSE(std::filesystem::exists("vorka.dat"));
    step(keys("r"));
    check([] {
        EXPECT_EQ(read_bytes(), default_file_bytes());
        EXPECT_TRUE(pages_equal());
        EXPECT_TRUE(text_at(0, 4, 27, "V O R K A", 7, 1));
        EXPECT_TRUE(text_at(0, 9, 18, " 1 .......... 1000000000   -  -    ", 12, 0));
        EXPECT_TRUE(text_at(0, 18, 18, "10 ..........          1   -  -    ", 12, 0));
        EXPECT_EQ(page_pixel(0, 100, 20), state::background_frame_color);
        expect_help_panel();
    });
    EXPECT_EQ(run(), 0);
}

class ScoresScreenTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
    }

    TempFolder folder;
};

using LevelKeysTest = ScoresScreenTest;  // the two-page mode, nothing drawn yet

// The window shows the visual page again only when its change marker grows: the new level, drawn
// straight onto the shown page, must grow it.
TEST_F(LevelKeysTest, MarkTheShownPageChanged) {
    const struct {
        const char* what;
        void (*press)();
        int row;
    } cases[] = {{"speed", screens::cycle_speed, 3}, {"skill", screens::cycle_skill, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before_pixels = cell_pixels(0, c.row, 3, 15);
        const uint32_t before = visual_page_version();
        c.press();
        EXPECT_NE(cell_pixels(0, c.row, 3, 15), before_pixels) << "the number is drawn";
        EXPECT_GT(visual_page_version(), before);
    }
}

// Neither "rb" nor "wb" can open it: the message waits for a key, and the dissolve that ends the
// screen removes it; no list is drawn.
TEST_F(ScoresScreenTest, AScoreFileThatCannotBeOpenedShowsTheErrorAndNoList) {
    std::filesystem::remove(folder.path());  // a current folder that is gone: nothing opens
    bool message_shown = false;
    headless.schedule(50000000, [&] {
        message_shown = text_at(0, 15, 18, "Problem with score file VORKA.DAT", 15, 0);
        keyboard_ring_push('x', 0);
    });
    screens::scores_screen();
    EXPECT_TRUE(message_shown);
    EXPECT_TRUE(pages_equal());
    EXPECT_EQ(cell_pixels(0, 15, 18, 0), 14 * 8);
    EXPECT_EQ(cell_pixels(0, 9, 20, 0), 14 * 8) << "no list";
    EXPECT_EQ(page_pixel(0, 100, 20), 0) << "nor its frame";
}

// The list dissolves in as the kit's dissolve with delay 2 does: from the first change of the shown
// page to the screen's end takes as long as a dissolve of the same picture with that delay.
TEST_F(ScoresScreenTest, TheListDissolvesInWithDelayTwo) {
    write_bytes(default_file_bytes());
    int64_t first_change_us = -1;
    for (int64_t at = 1000; at < 10000000; at += 1000) {
        headless.schedule(at, [&] {
            if (first_change_us < 0 && count_pixels(0, 0) != GFX_WIDTH * GFX_HEIGHT) {
                first_change_us = headless.now_us();
            }
        });
    }
    screens::scores_screen();
    ASSERT_GT(first_change_us, 0);
    const int64_t screen_dissolve_us = headless.now_us() - first_change_us;
    ASSERT_TRUE(pages_equal());

    gfx_set_active_page(0);
    gfx_erase();
    gfx_set_active_page(1);
    const int64_t start_us = headless.now_us();
    gfx_fade_in(2);
    const int64_t reference_us = headless.now_us() - start_us;
    // The first change is seen a batch of units late; a delay of 1 or 3 is half as short or long.
    EXPECT_NEAR(static_cast<double>(screen_dissolve_us), static_cast<double>(reference_us),
                reference_us / 50.0);
}

TEST_F(ScoresScreenTest, AReadOnlyScoreFileIsListed) {
    std::string bytes = default_file_bytes();
    bytes[0] = 'A';
    write_bytes(bytes);
    std::filesystem::permissions("vorka.dat", std::filesystem::perms::owner_read);
    screens::scores_screen();
    EXPECT_TRUE(text_at(0, 9, 18, " 1 A......... 1000000000", 12, 0));
    EXPECT_EQ(read_bytes(), bytes);
}

TEST_F(MenuKeysTest, TheInfoScreenShowsItsThirteenLinesBesideTheHelpPanel) {
    step(keys("i"));
    check([] {
        const char* lines[] = {
            "Move the blocks using the arrow keys or the numeric",
            "keypad and rotate them with the q,w,e keys or the",
            "a,s,d keys.  Sounds tough, but you'll get the hang",
            "of it quickly!  Drop the block with the space bar,",
            "and it will freeze when it hits the bottom of the",
            "pit or if it hits a previously frozen block.  When an",
            "entire layer of 25 blocks is filled, it disappears",
            "and the upper layers fall down.  You also get lots",
            "of points.  The game is over when frozen blocks stop",
            "a new block from entering the pit.  A block will drop",
            "down on its own at ever increasing speed.  Hint: for",
            "faster action, reset the Quick Moves option on the",
            "Customize screen, off of the Main Menu.  HAVE FUN!",
        };
        for (int i = 0; i < 13; ++i) {
            EXPECT_TRUE(text_at(0, 1 + i, 10, lines[i], 11, 0));
        }
        EXPECT_EQ(cell_pixels(0, 14, 10, 0), 14 * 8);
        EXPECT_EQ(page_pixel(0, 517, 345), 0) << "the pit is emptied to black";
        EXPECT_TRUE(pages_equal());
        expect_help_panel();
    });
    EXPECT_EQ(run(), 0);
}

// Each screen of the menu gives way to the very picture of the first menu when z brings it back:
// nothing it drew is left over.
class MenuReturnTest : public MenuReplay, public testing::WithParamInterface<char> {};

TEST_P(MenuReturnTest, ZBringsBackTheFirstMenuPixelForPixel) {
    std::vector<uint8_t> first_menu;
    step(keys(std::string(1, GetParam())), [&] {
        ASSERT_TRUE(menu_shown());
        const uint8_t* shown = &page_pixels(0)[0][0];
        first_menu.assign(shown, shown + sizeof(PagePixels));
    });
    step(keys("z"));
    check([&] {
        ASSERT_EQ(first_menu.size(), sizeof(PagePixels));
        const uint8_t* shown = &page_pixels(0)[0][0];
        int differing = 0;
        for (size_t i = 0; i < first_menu.size(); ++i) {
            differing += shown[i] != first_menu[i];
        }
        EXPECT_EQ(differing, 0) << "pixels unlike the first menu after " << GetParam() << " z";
        EXPECT_TRUE(pages_equal());
    });
    EXPECT_EQ(run(), 0);
}

INSTANTIATE_TEST_SUITE_P(CustomiseInfoScores, MenuReturnTest, testing::Values('c', 'i', 'r'),
                         [](const testing::TestParamInfo<char>& info) {
                             return std::string(1, info.param);
                         });

}  // namespace
