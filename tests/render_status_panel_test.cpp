// SPDX-License-Identifier: GPL-2.0-or-later
// The status panel: score, cubes used and blocks used on both pages, old digits covered first.
#include <gtest/gtest.h>

#include <cstdint>

#include "mechanics/scoring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "render/status_panel.h"
#include "state/counters.h"
#include "tests/render_picture_checks.h"
#include "tests/support/kit_fixture.h"

namespace {

// Checks what the status panel leaves on the two screen pages. Each draw stores the three counters
// in the shared game state first, as the panel takes no arguments, and the test then compares page
// pixels with the font, glyph and background alike. One test covers labels and alignment, the
// other the covering of old digits.
class StatusPanelTest : public KitTest {
  protected:
    void SetUp() override {
        KitTest::SetUp();
        enter_game_mode();
    }

    static void draw(int32_t score, int16_t cubes, int16_t blocks) {
        state::score = score;
        state::cubes_used = cubes;
        state::blocks_used = blocks;
        render::draw_status_panel();
    }
};

TEST_F(StatusPanelTest, LabelsAndRightAlignedValuesOnBothPages) {
    // The score field is ten columns wide from column 68 and the counts five from column 73, so
    // all three end in column 77. 2147483647 and 32767 are the largest values of their types.
    const struct {
        int32_t score;
        int16_t cubes;
        int16_t blocks;
        const char* score_text;
        const char* cubes_text;
        const char* blocks_text;
    } cases[] = {
        {0, 0, 0, "         0", "    0", "    0"},
        {1000000000, 32767, 12345, "1000000000", "32767", "12345"},
        {2147483647, 100, 9, "2147483647", "  100", "    9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score_text);
        draw(c.score, c.cubes, c.blocks);
        for (int page : {0, 1}) {
            EXPECT_TRUE(text_at(page, 6, 67, "   Score:    ", 12, 0));
            EXPECT_TRUE(text_at(page, 8, 67, " Cubes Used: ", 12, 0));
            EXPECT_TRUE(text_at(page, 10, 67, "Blocks Used: ", 12, 0));
            EXPECT_TRUE(text_at(page, 7, 68, c.score_text, 15, 0));
            EXPECT_TRUE(text_at(page, 9, 73, c.cubes_text, 15, 0));
            EXPECT_TRUE(text_at(page, 11, 73, c.blocks_text, 15, 0));
        }
        EXPECT_TRUE(pages_equal());
    }
    // A point lands on the active page, so this one shows which page the last draw left active.
    gfx_set_color(13);
    gfx_point(0, 0);
    EXPECT_EQ(page_pixel(1, 0, 0), 13) << "page 1 is left active";
    EXPECT_EQ(page_pixel(0, 0, 0), 0);
}

// Over whatever the pages held, each value field is covered in black before it is written.
TEST_F(StatusPanelTest, AShrinkingCountLeavesNoTraceOfItsOldDigits) {
    for (int page : {0, 1}) {
        gfx_set_active_page(page);
        gfx_set_color(page == 0 ? 9 : 3);
        // Spans text rows 6 to 11 (y 84 to 167), so every field starts on a coloured ground.
        gfx_rect(520, 639, 80, 170);
    }
    draw(1234567890, 12345, 8888);
    draw(7, 3, 1);
    for (int page : {0, 1}) {
        EXPECT_TRUE(text_at(page, 7, 68, "         7", 15, 0));
        EXPECT_TRUE(text_at(page, 9, 73, "    3", 15, 0));
        EXPECT_TRUE(text_at(page, 11, 73, "    1", 15, 0));
    }
    EXPECT_EQ(page_pixel(0, 8 * 67, 14 * 7), 9) << "column 67 of row 7 is not part of the field";
    // Column 72 lies just left of the five-column count field, so the fill colour must survive
    // there.
    EXPECT_EQ(page_pixel(1, 8 * 72, 14 * 9), 3);
}

}  // namespace
