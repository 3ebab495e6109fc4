// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up: the video check, the title, the main loop's way out, and their failure paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "screens/menu_pattern.h"
#include "shell/main_loop.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

// Runs the whole program through shell::vorka_main on the headless backend and checks how it ends:
// exit code, standard output, and the display closed again. A test first prepares the display, the
// vorka.img file and the keys due at set virtual times, since run_program returns only when the
// program is over. The state globals outlive the run and can be read afterwards. The last test
// calls the menu pattern directly instead.
class StartupTest : public KitTest {
  protected:
    // Runs the program to its end; its exit code, with what it wrote on standard output.
    int run_program(std::string& output) {
        // Text still buffered from earlier is written out first, so that it does not count as the
        // program's output.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        // Stays -1 if vorka_main returns without throwing ProgramExit, which then fails a test
        // that expects 1.
        int code = -1;
        try {
            shell::vorka_main();
        } catch (const ProgramExit& exit) {
            code = exit.code;
        }
        output = testing::internal::GetCapturedStdout();
        return code;
    }

    // GoogleTest builds a new fixture for each test, so each gets its own folder; a vorka.img
    // written by one test must not reach the one that needs it missing.
    TempFolder folder;
};

TEST_F(StartupTest, NoVideoModeGivesTheMessageAndExitCodeOne) {
    // vorka.img is absent here too, yet only the video message appears: the video check comes
    // before the library is opened.
    headless.set_display_available(false);
    std::string output;
    EXPECT_EQ(run_program(output), 1);
    EXPECT_EQ(output, "Sorry, this program requires a 640 x 350 VGA graphics mode.\n");
    EXPECT_FALSE(headless.display_open());
    EXPECT_EQ(gfx_get_mode(), GFX_MODE_TEXT);
}

TEST_F(StartupTest, MissingImageLibraryRestoresTheModeAndSaysSo) {
    std::string output;
    EXPECT_EQ(run_program(output), 1);
    EXPECT_EQ(output, "Error opening VORKA.IMG image file.\n");
    EXPECT_FALSE(headless.display_open());
    EXPECT_EQ(gfx_get_mode(), GFX_MODE_TEXT);
}

TEST_F(StartupTest, AMissingPictureLeavesTheTitleBlankAndTheProgramGoesOn) {
    // The temporary stream closes at the end of this statement, so the empty file exists before
    // the program looks for it.
    std::ofstream("vorka.img", std::ios::binary).write("", 0);  // a library with no record
    headless.schedule(6000000, [] { keyboard_ring_push(27, 1); });
    std::string output;
    EXPECT_EQ(run_program(output), 1);
    EXPECT_EQ(output, "");
    EXPECT_GE(headless.now_us(), 6000000);
    EXPECT_FALSE(headless.display_open());
}

TEST_F(StartupTest, EscAfterTheTitleQuitsWithExitCodeOneAndKeysOfNoMeaningWait) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    bool title_shown = false;
    // Looks at every fifth pixel both ways, 128 x 70 = 8960 samples, and takes the title as shown
    // when more than 500 are not colour 0.
    headless.schedule(2500000, [&] {
        int lit = 0;
        for (int y = 0; y < GFX_HEIGHT; y += 5) {
            for (int x = 0; x < GFX_WIDTH; x += 5) {
                lit += page_pixel(0, x, y) != 0;
            }
        }
        title_shown = lit > 500;
    });
    headless.schedule(5000000, [] {
        keyboard_ring_push('x', 0x2D);
        keyboard_ring_push('Z', 0x2C);
        keyboard_ring_push(0, 72);
    });
    headless.schedule(5500000, [] { keyboard_ring_push(27, 1); });
    std::string output;
    EXPECT_EQ(run_program(output), 1);
    EXPECT_TRUE(title_shown);
    // Whole tenths of a second: 5.5 s gives 55, while an exit on the keys typed at 5.0 s would
    // give 50.
    EXPECT_EQ(headless.now_us() / 100000, 55);  // ended by the Esc, not by an earlier key
    EXPECT_FALSE(headless.display_open());
    // The menu pattern is in the pit and the dealt shapes are defined.
    EXPECT_EQ(state::pit_grid[0][0][15], state::CELL_FROZEN);
    EXPECT_EQ(state::pit_grid[2][0][0], state::CELL_ACTIVE);
    EXPECT_EQ(state::shape_table[13].cube_count, 5);
}

TEST_F(StartupTest, MenuPatternWindsOneCubePerLayerWithThreeActiveOnTop) {
    screens::set_menu_pattern();
    int frozen_per_layer[state::PIT_LAYERS] = {};
    int active = 0;
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            for (int layer = 0; layer < state::PIT_LAYERS; ++layer) {
                frozen_per_layer[layer] += state::pit_grid[x][y][layer] == state::CELL_FROZEN;
                active += state::pit_grid[x][y][layer] == state::CELL_ACTIVE;
            }
        }
    }
    for (int count : frozen_per_layer) {
        EXPECT_EQ(count, 1);
    }
    EXPECT_EQ(active, 3);
    // The counts above would also hold with the cubes in other columns; these cells pin the
    // places.
    EXPECT_EQ(state::pit_grid[4][4][7], state::CELL_FROZEN);
    EXPECT_EQ(state::pit_grid[0][1][0], state::CELL_FROZEN);
    EXPECT_EQ(state::block_type, 1);
}

}  // namespace
