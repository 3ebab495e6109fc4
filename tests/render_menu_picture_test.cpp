// SPDX-License-Identifier: GPL-2.0-or-later
// The main-menu picture that replaces the title: game screen, menu panel and the menu pattern.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "render/key_help.h"
#include "shell/main_loop.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

class MenuPictureTest : public KitTest {
  protected:
    // Runs the program until it waits for the first key, runs the checks on the shown picture,
    // then leaves with Esc.
    void check_main_menu(const std::function<void()>& checks) {
        std::ofstream("vorka.img", std::ios::binary).write("", 0);  // no title picture
        bool checked = false;
        headless.schedule(30000000, [&] {
            EXPECT_EQ(visual_page(), 0);
            EXPECT_TRUE(pages_equal()) << "the dissolve has brought page 1 onto the screen";
            checks();
            checked = true;
            keyboard_ring_push(27, 1);
        });
        try {
            shell::vorka_main();
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 1);
        }
        EXPECT_TRUE(checked);
    }

    TempFolder folder;
};

TEST_F(MenuPictureTest, TitleGivesWayToTheMenuPanelOverTheGameScreen) {
    check_main_menu([] {
        const char* panel[] = {" Info:     i ", " Speed:    p ", " Skill:    k ",
                               "Customize: c ", " Scores:   r ", "START:  Enter"};
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(text_at(0, 6 + i, 67, panel[i], 14, 0));  // the score labels are gone
        }
        for (const render::KeyHelpLine& line : render::key_help_lines) {
            EXPECT_TRUE(text_at(0, line.row, 67, line.text, 12, 0));
        }
        EXPECT_TRUE(text_at(0, 1, 68, "VORKA", 4, 0));
        EXPECT_TRUE(text_at(0, 1, 1, "SPEED", 12, 0));
        EXPECT_TRUE(text_at(0, 3, 2, " 1", 15, 0));
        EXPECT_TRUE(text_at(0, 6, 2, " 1", 15, 0));
        // One frozen cube in every layer; the active cells are not counted.
        for (int layer = 0; layer < state::PIT_LAYERS; ++layer) {
            EXPECT_EQ(state::layer_fill[layer], 1);
            EXPECT_TRUE(text_at(0, layer + 8, 4, " 1", state::layer_colors[layer], 7));
        }
    });
}

// The middle of each cube's top face, from the bottom of the spiral to the top layer, then the
// three cells of the falling block.
TEST_F(MenuPictureTest, SpiralOfThePatternShowsInItsLayerColours) {
    check_main_menu([] {
        const struct {
            int x, y, layer, px, py;
        } frozen[] = {
            {0, 0, 15, 255, 148}, {1, 0, 14, 271, 147}, {2, 0, 13, 289, 145}, {3, 0, 12, 310, 143},
            {4, 0, 11, 334, 141}, {4, 1, 10, 337, 157}, {4, 2, 9, 341, 174},  {4, 3, 8, 345, 195},
            {4, 4, 7, 350, 220},  {3, 4, 6, 323, 225},  {2, 4, 5, 289, 231},  {1, 4, 4, 247, 239},
            {0, 4, 3, 191, 248},  {0, 3, 2, 173, 218},  {0, 2, 1, 147, 174},  {0, 1, 0, 106, 106},
        };
        for (const auto& cube : frozen) {
            EXPECT_EQ(page_pixel(0, cube.px, cube.py), state::layer_colors[cube.layer])
                << "cube (" << cube.x << ", " << cube.y << ", " << cube.layer << ")";
        }
        for (const int px : {106, 198, 289}) {
            EXPECT_EQ(page_pixel(0, px, 37), state::active_color) << px;
        }
        EXPECT_EQ(page_pixel(0, 290, 175), state::background_color) << "the centre stays empty";
    });
}

}  // namespace
