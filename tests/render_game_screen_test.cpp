// SPDX-License-Identifier: GPL-2.0-or-later
// The game screen: pit area, the pit frame in perspective, texts and the left-hand numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "render/game_screen.h"
#include "render/key_help.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/support/golden.h"
#include "tests/support/kit_fixture.h"

namespace {

class GameScreenTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
    }
};

TEST_F(GameScreenTest, OuterSquareOfLayerZeroLiesOnePixelOutsideThePitArea) {
    state::background_color = 2;
    state::background_frame_color = 13;
    render::draw_game_screen();
    const struct {
        int x, y, color;
    } pixels[] = {
        {61, 100, 13}, {518, 250, 13}, {200, 3, 13}, {400, 346, 13},  // the outline
        {60, 100, 0},  {519, 250, 0},  {200, 2, 0},  {400, 347, 0},   // outside it
        {62, 175, 2},  {517, 175, 2},                                 // the pit area
        {112, 41, 13}, {467, 308, 13},  // corners of the far square of layer 0
        {22, 107, 2},  {54, 339, 2},   {21, 107, 0}, {55, 339, 0},  // the layer-count box
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(page_pixel(1, p.x, p.y), p.color) << p.x << ", " << p.y;
    }
}

TEST_F(GameScreenTest, NineLayerPitShowsItsFloorGridAndNineCounts) {
    struct Case {
        int16_t depth;
        int floor_color;  // on the floor lines of a 9-layer pit
        int last_count_row;
    };
    const Case cases[] = {{9, 1, 16}, {16, 7, 23}};
    for (const Case& c : cases) {
        state::pit_depth = c.depth;
        state::layer_fill[0] = 25;
        state::layer_fill[c.depth - 1] = 7;
        gfx_erase();
        render::draw_game_screen();
        // The floor grid of a 9-layer pit lies at view z 62.5: lines at x 251 and 328 and at
        // y 146. A 16-layer pit has its floor deeper and smaller.
        EXPECT_EQ(page_pixel(1, 251, 175), c.floor_color) << c.depth;
        EXPECT_EQ(page_pixel(1, 328, 190), c.floor_color) << c.depth;
        EXPECT_EQ(page_pixel(1, 290, 146), c.floor_color) << c.depth;
        EXPECT_TRUE(text_at(1, 8, 4, "25", state::layer_colors[0], 7));
        EXPECT_TRUE(text_at(1, 9, 4, " 0", state::layer_colors[1], 7));
        EXPECT_TRUE(text_at(1, c.last_count_row, 4, " 7", state::layer_colors[c.depth - 1], 7));
        for (int row = c.last_count_row + 1; row <= 23; ++row) {
            EXPECT_TRUE(text_at(1, row, 4, "  ", 0, 7));
        }
        state::clear_layer_fill();
    }
}

// The empty pit of each depth, pixel for pixel as its golden picture. The pictures were checked
// at the places below: the floor is a square in the frame colour, and its grid lines at x and y =
// -3, -1, 1, 3 run straight across it.
TEST_F(GameScreenTest, EmptyPitOfEachDepthIsItsGoldenPicture) {
    struct Case {
        int16_t depth;
        int xs[6];  // the floor's left edge, its four lines, its right edge
        int ys[6];  // its top edge, four lines, bottom edge
    };
    const Case cases[] = {
        {16, {248, 265, 281, 298, 314, 331}, {144, 156, 168, 181, 193, 205}},
        {12, {238, 259, 279, 300, 320, 341}, {136, 151, 167, 182, 198, 213}},
        {9, {226, 251, 277, 302, 328, 354}, {127, 146, 165, 184, 203, 223}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        state::pit_depth = c.depth;
        gfx_erase();
        render::draw_game_screen();
        for (const int x : c.xs) {
            for (int y = c.ys[0]; y <= c.ys[5]; ++y) {
                ASSERT_EQ(page_pixel(1, x, y), 1) << x << ", " << y;
            }
        }
        for (const int y : c.ys) {
            for (int x = c.xs[0]; x <= c.xs[5]; ++x) {
                ASSERT_EQ(page_pixel(1, x, y), 1) << x << ", " << y;
            }
        }
        EXPECT_EQ(page_pixel(1, c.xs[0] + 1, c.ys[0] + 1), state::background_color);

        EXPECT_TRUE(page_matches_golden("empty_pit_" + std::to_string(c.depth), 1));
    }
}

TEST_F(GameScreenTest, TextsStandInTheirCellsAndNumbersAreBlankedFirst) {
    gfx_set_color(9);
    gfx_rect(0, 639, 0, 349);  // a page that was not erased
    state::fall_interval = 1;
    state::skill_level = 5;
    render::draw_game_screen();
    EXPECT_TRUE(text_at(1, 1, 68, "VORKA", 4, 9));
    const struct {
        int row, col;
        const char* text;
    } labels[] = {
        {1, 1, "SPEED"},
        {2, 1, "LEVEL"},
        {4, 1, "SKILL"},
        {5, 1, "LEVEL"},
        {11, 1, "P"},
        {12, 1, "I"},
        {13, 1, "T"},
        {15, 1, "F"},
        {16, 1, "I"},
        {17, 1, "L"},
        {18, 1, "L"},
        {6, 67, "   Score:    "},
        {8, 67, " Cubes Used: "},
        {10, 67, "Blocks Used: "},
    };
    for (const auto& label : labels) {
        EXPECT_TRUE(text_at(1, label.row, label.col, label.text, 12, 9));
    }
    for (const render::KeyHelpLine& line : render::key_help_lines) {
        EXPECT_TRUE(text_at(1, line.row, 67, line.text, 14, 9));
    }
    EXPECT_TRUE(text_at(1, 3, 2, "10", 15, 0));
    EXPECT_TRUE(text_at(1, 6, 2, " 5", 15, 0));
    gfx_point(639, 0);
    EXPECT_EQ(page_pixel(1, 639, 0), 15) << "the current colour is left at 15";

    state::fall_interval = 10;
    render::draw_layer_counts();
    EXPECT_TRUE(text_at(1, 3, 2, " 1", 15, 0));
}

}  // namespace
