// SPDX-License-Identifier: GPL-2.0-or-later
// The customise screen: its picture and texts, the cycle of every key, Revert, and the redraw
// after every key.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "platform/screen_pages.h"
#include "screens/customize_keys.h"
#include "state/blocks.h"
#include "state/settings.h"
#include "tests/render_picture_checks.h"
#include "tests/scores_fixture.h"
#include "tests/screens_fixture.h"
#include "tests/support/kit_fixture.h"

namespace {

using state::active_color;
using state::active_frame_color;
using state::background_color;
using state::background_frame_color;
using state::layer_colors;

// Pixels of the customise screen that show one colour setting each: the top face of the
// layer-0 cube of the menu pattern, an active cube under the sample bar, an edge of the sample
// bar's wireframe, the pit area, the pit's rim.
constexpr int LAYER_A_X = 106, LAYER_A_Y = 106;
constexpr int ACTIVE_X = 75, ACTIVE_Y = 35;
constexpr int FRAME_X = 61, FRAME_Y = 10;
// This point and the next share a row: x 512 still lies in the pit area and x 518 on its rim, so
// each follows its own setting.
constexpr int BACKGROUND_X = 512, BACKGROUND_Y = 200;
constexpr int PIT_RIM_X = 518, PIT_RIM_Y = 200;

// A snapshot that lets one comparison cover the settings: twelve single values, then the sixteen
// layer colours at index 12 to 27. Another setting would need a larger array here and in the
// caller.
std::array<int16_t, 28> all_settings() {
    using namespace state;
    std::array<int16_t, 28> values{
        start_interval, fall_interval,      skill_level,      pit_depth,
        quick_moves,    block_set,          sound_on,         active_color_setting,
        active_color,   active_frame_color, background_color, background_frame_color};
    for (int layer = 0; layer < 16; ++layer) {
        values[12 + layer] = layer_colors[layer];
    }
    return values;
}

// These tests call apply_customize_key directly, without opening the screen, so they see the
// settings alone.
class CustomizeKeys : public KitTest {};

// Each range holds as many values as the cycle has presses. Staying in range, meeting that many
// different values and ending at the start therefore prove together that each value comes exactly
// once. For the background that is 15 presses over 0 to 14, so colour 15 is never reached.
TEST_F(CustomizeKeys, EachColourKeyCyclesThroughItsRangeAndBack) {
    const struct {
        char key;
        int16_t* value;
        int length;
        int lowest;
        int highest;
    } cycles[] = {
        {'a', &layer_colors[0], 14, 1, 14},        {'j', &layer_colors[9], 14, 1, 14},
        {'p', &layer_colors[15], 14, 1, 14},       {'q', &active_color, 14, 1, 14},
        {'r', &active_frame_color, 15, 1, 15},     {'s', &background_color, 15, 0, 14},
        {'t', &background_frame_color, 15, 0, 14},
    };
    for (const auto& cycle : cycles) {
        SCOPED_TRACE(cycle.key);
        // Each cycle starts from the initial settings, whatever the one before left.
        state::reset_settings();
        const int16_t start = *cycle.value;
        std::set<int16_t> seen;
        for (int press = 1; press <= cycle.length; ++press) {
            screens::apply_customize_key(static_cast<uint8_t>(cycle.key));
            EXPECT_GE(*cycle.value, cycle.lowest);
            EXPECT_LE(*cycle.value, cycle.highest);
            // The setting kept beside active_color has to agree with it after each key, also when
            // the key is not q.
            EXPECT_EQ(state::active_color_setting, active_color);
            seen.insert(*cycle.value);
        }
        EXPECT_EQ(*cycle.value, start);
        EXPECT_EQ(static_cast<int>(seen.size()), cycle.length);
    }
}

TEST_F(CustomizeKeys, TheOtherSettingsStepInTheirOrder) {
    // The last value of each list is the one the setting starts with, so the lists are full
    // cycles: depth 16 goes to 9, to 12 and back to 16.
    const struct {
        char key;
        int16_t* value;
        std::vector<int16_t> values;
    } orders[] = {
        {'v', &state::pit_depth, {9, 12, 16}},
        {'w', &state::quick_moves, {1, 2, 0}},
        {'x', &state::block_set, {2, 3, 4, 0, 1}},
        {'y', &state::sound_on, {0, 1}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.key);
        for (const int16_t expected : order.values) {
            screens::apply_customize_key(static_cast<uint8_t>(order.key));
            EXPECT_EQ(*order.value, expected);
        }
    }
    // A value other than 0 and 1 goes to on: 5 becomes 1, where a plain test for non-zero would
    // give 0.
    state::sound_on = 5;
    screens::apply_customize_key('y');
    EXPECT_EQ(state::sound_on, 1);
}

TEST_F(CustomizeKeys, UpperCaseAndOtherKeysChangeNothing) {
    const std::array<int16_t, 28> before = all_settings();
    for (int key = 0; key < 256; ++key) {
        // z is among the keys tried: it changes no setting here, although the screen offers it for
        // the main menu.
        if (key < 'a' || key > 'y') {
            screens::apply_customize_key(static_cast<uint8_t>(key));
        }
    }
    EXPECT_EQ(all_settings(), before);
}

using CustomizeScreen = MenuReplay;

// The label lines with their values drawn over the blanks.
void expect_texts(const char* layers, const char* depth, const char* moves, const char* set,
                  const char* sound) {
    // Thirteen characters from column 67 reach the right edge of the screen at column 79. The
    // parameters fill the lines that change with the settings.
    const struct {
        int row;
        const char* text;
    } lines[] = {
        {5, "Change Colors"},
        {6, layers},
        {7, " Active:   q "},
        {8, "Act. Frame r "},
        {9, " Backgrnd: s "},
        {10, "Bkg. Frame t "},
        {11, " Revert:   u "},
        {13, "Pit Depth:   "},
        {14, depth},
        {16, "Quick Moves: "},
        {17, moves},
        {19, "Block Set:   "},
        {20, set},
        {22, sound},
        {23, "Main Menu  z "},
        {24, "START:  Enter"},
    };
    for (const auto& line : lines) {
        EXPECT_TRUE(text_at(0, line.row, 67, line.text, 14, 0));
    }
    for (const int empty_row : {12, 15, 18, 21}) {
        // All 112 pixels of the cell are black, so no text is left in these rows at that column.
        EXPECT_EQ(cell_pixels(0, empty_row, 70, 0), 14 * 8) << "row " << empty_row;
    }
}

TEST_F(CustomizeScreen, ShowsThePitWithTheSampleBarBesideItsTexts) {
    step(keys("c"));
    // A check given to step runs before that step's keys are typed; one given to check runs after
    // the keys so far. This one therefore sees the screen as it opens, and the next sees layer 0
    // moved from colour 5 to 6 by a.
    step(keys("a"), [] {
        EXPECT_TRUE(pages_equal());
        expect_texts(" Layers: a-p ", "    16     v ", "  NORMAL   w ", " medium    x ",
                     "Sound ON   y ");
        EXPECT_EQ(state::block_type, 4);
        EXPECT_EQ(state::active_block.cube_count, 3);
        EXPECT_EQ(page_pixel(0, FRAME_X, FRAME_Y), active_frame_color);
        EXPECT_EQ(page_pixel(0, ACTIVE_X, ACTIVE_Y), active_color);
        // The bar's hidden edges over the layer-0 cube are drawn over in the layer's colour and
        // in black.
        for (int y = 73; y <= 94; ++y) {
            EXPECT_EQ(page_pixel(0, 112, y), layer_colors[0]) << y;
        }
        EXPECT_EQ(page_pixel(0, 152, 95), 0);
        EXPECT_EQ(page_pixel(0, 183, 95), 0);
        EXPECT_EQ(page_pixel(0, 100, 72), 0);
    });
    check([] {
        EXPECT_EQ(layer_colors[0], 6);
        EXPECT_EQ(page_pixel(0, LAYER_A_X, LAYER_A_Y), 6);
        EXPECT_EQ(page_pixel(0, 112, 80), 6);
        EXPECT_EQ(page_pixel(0, 140, 95), 6);
    });
    EXPECT_EQ(run(), 0);
}

// Even a key that changes nothing redraws the whole screen; upper-case letters are such keys.
TEST_F(CustomizeScreen, EveryKeyRedrawsTheScreen) {
    step(keys("c"));
    for (const char key : {'1', 'Y', 'Z'}) {
        // The mark is put on the shown page before the key is typed, and it is gone afterwards
        // only if the page was drawn anew. Z also shows that the capital does not leave the
        // screen.
        step(keys(std::string(1, key)), mark_shown_page);
        check([] {
            EXPECT_FALSE(shown_page_marked());
            EXPECT_TRUE(pages_equal());
            expect_texts(" Layers: a-p ", "    16     v ", "  NORMAL   w ", " medium    x ",
                         "Sound ON   y ");
        });
    }
    EXPECT_EQ(run(), 0);
}

// Fourteen presses of a face colour and fifteen of the others bring the colour back.
TEST_F(CustomizeScreen, EachColourComesBackAfterItsFullCycle) {
    const struct {
        char key;
        int presses;
        int x;
        int y;
        const int16_t* value;
    } colours[] = {
        {'a', 14, LAYER_A_X, LAYER_A_Y, &layer_colors[0]},
        {'q', 14, ACTIVE_X, ACTIVE_Y, &active_color},
        {'r', 15, FRAME_X, FRAME_Y, &active_frame_color},
        {'s', 15, BACKGROUND_X, BACKGROUND_Y, &background_color},
        {'t', 15, PIT_RIM_X, PIT_RIM_Y, &background_frame_color},
    };
    step(keys("c"));
    for (const auto& colour : colours) {
        // Read while the steps are being listed, before run() plays them, so it is the initial
        // colour.
        const int16_t start = *colour.value;
        // The cycle is typed one press short, for a 13 times, and the last press comes alone: the
        // colour has to differ from start before it and equal start after it.
        step(keys(std::string(colour.presses - 1, colour.key)),
             [=] { EXPECT_EQ(page_pixel(0, colour.x, colour.y), start) << colour.key; });
        // The lambdas copy colour and start, because they run after the loop has ended; the copied
        // pointer still gives the setting's value at that later time.
        step(keys(std::string(1, colour.key)), [=] {
            EXPECT_NE(*colour.value, start) << colour.key;
            EXPECT_EQ(page_pixel(0, colour.x, colour.y), *colour.value) << colour.key;
        });
        check([=] {
            EXPECT_EQ(*colour.value, start) << colour.key;
            EXPECT_EQ(page_pixel(0, colour.x, colour.y), start) << colour.key;
        });
    }
    EXPECT_EQ(run(), 0);
}

TEST_F(CustomizeScreen, RevertRestoresTheColoursAndKeepsTheOtherSettings) {
    // The leading c is the menu's key. The other eleven each change one setting, so Revert has
    // seven colours to put back and four other settings to leave.
    step(keys("cabpqrstvwxy"));
    step(keys("u"), [] {
        // Without this the checks after u would pass even if the keys had changed nothing.
        EXPECT_NE(page_pixel(0, LAYER_A_X, LAYER_A_Y), 5);
        EXPECT_NE(page_pixel(0, BACKGROUND_X, BACKGROUND_Y), 7);
    });
    check([] {
        for (int layer = 0; layer < 16; ++layer) {
            EXPECT_EQ(layer_colors[layer], state::INITIAL_LAYER_COLORS[layer]) << layer;
        }
        EXPECT_EQ(state::active_color_setting, 8);
        const struct {
            int x, y, colour;
        } pixels[] = {{LAYER_A_X, LAYER_A_Y, 5},
                      {ACTIVE_X, ACTIVE_Y, 8},
                      {FRAME_X, FRAME_Y, 10},
                      {BACKGROUND_X, BACKGROUND_Y, 7},
                      {PIT_RIM_X, PIT_RIM_Y, 1}};
        for (const auto& pixel : pixels) {
            EXPECT_EQ(page_pixel(0, pixel.x, pixel.y), pixel.colour) << pixel.x;
        }
        // Depth 9, FASTER, large 10% and Sound OFF are each one step from the start and survive u.
        expect_texts(" Layers: a-i ", "     9     v ", "  FASTER   w ", " large 10% x ",
                     "Sound OFF  y ");
    });
    EXPECT_EQ(run(), 0);
}

// The layer counts of the left-hand column show the depth the pit is drawn with.
testing::AssertionResult counts_shown_for(int depth) {
    for (int layer = 0; layer < 16; ++layer) {
        const int digit_pixels = cell_pixels(0, 8 + layer, 5, layer_colors[layer]);
        // Fails both for a count missing within the depth and for one shown beyond it. At depth 9
        // rows 8 to 16 must have pixels in their layer's colour and rows 17 to 23 none.
        if ((layer < depth) != (digit_pixels > 0)) {
            return testing::AssertionFailure() << "layer " << layer << " at depth " << depth;
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(CustomizeScreen, ThreePressesOfVComeBackToTheSameDepth) {
    step(keys("c"));
    step(keys("v"));
    // This check sees the result of the first v only, 16 to 9, because the second is typed after
    // it.
    step(keys("v"), [] {
        expect_texts(" Layers: a-i ", "     9     v ", "  NORMAL   w ", " medium    x ",
                     "Sound ON   y ");
        EXPECT_TRUE(counts_shown_for(9));
    });
    step(keys("v"), [] {
        expect_texts(" Layers: a-l ", "    12     v ", "  NORMAL   w ", " medium    x ",
                     "Sound ON   y ");
        EXPECT_TRUE(counts_shown_for(12));
    });
    check([] {
        EXPECT_EQ(state::pit_depth, 16);
        expect_texts(" Layers: a-p ", "    16     v ", "  NORMAL   w ", " medium    x ",
                     "Sound ON   y ");
        EXPECT_TRUE(counts_shown_for(16));
    });
    EXPECT_EQ(run(), 0);
}

// At depth 9 the layer line offers a-i, yet "j" changes layer 9, which shows once the pit is
// deeper again: its count and its cube of the menu pattern in the new colour.
TEST_F(CustomizeScreen, AtDepthNineJStillChangesTheColourOfLayerNine) {
    // c opens the screen and v takes the depth from 16 to 9.
    step(keys("cv"));
    step(keys("j"), [] { EXPECT_TRUE(counts_shown_for(9)); });
    // The colour is already stored while the row of layer 9 is still empty; the v of this step
    // takes the depth to 12 and brings it out.
    step(keys("v"), [] {
        EXPECT_TRUE(text_at(0, 6, 67, " Layers: a-i ", 14, 0));
        EXPECT_EQ(layer_colors[9], 5);
        EXPECT_TRUE(counts_shown_for(9));
    });
    check([] {
        EXPECT_TRUE(counts_shown_for(12));
        // Row 17 is 8 + 9, the count of layer 9.
        EXPECT_GT(cell_pixels(0, 17, 5, 5), 0);
        EXPECT_EQ(page_pixel(0, 341, 174), 5) << "the cube (4, 2, 9)";
    });
    EXPECT_EQ(run(), 0);
}

TEST_F(CustomizeScreen, QuickMovesBlockSetAndSoundShowTheirValues) {
    // Each setting is taken through its whole cycle, so the texts it starts with, NORMAL, medium
    // and Sound ON, come last. The screen is checked after each single press.
    const struct {
        char key;
        int row;
        const char* line;
    } presses[] = {
        {'w', 17, "  FASTER   w "}, {'w', 17, "  FASTEST  w "}, {'w', 17, "  NORMAL   w "},
        {'x', 20, " large 10% x "}, {'x', 20, " large 20% x "}, {'x', 20, " large 30% x "},
        {'x', 20, " small     x "}, {'x', 20, " medium    x "}, {'y', 22, "Sound OFF  y "},
        {'y', 22, "Sound ON   y "},
    };
    step(keys("c"));
    for (const auto& press : presses) {
        step(keys(std::string(1, press.key)));
        check([=] { EXPECT_TRUE(text_at(0, press.row, 67, press.line, 14, 0)); });
    }
    EXPECT_EQ(run(), 0);
}

}  // namespace
