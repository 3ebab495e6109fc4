// SPDX-License-Identifier: GPL-2.0-or-later
// The ten-line list: its lines, its colours and its headings.
#include <cstring>
#include <string>

#include "mechanics/scoring.h"
#include "platform/screen_pages.h"
#include "scores/score_entry.h"
#include "scores/score_file.h"
#include "scores/score_list.h"
#include "state/counters.h"
#include "state/settings.h"
#include "tests/scores_fixture.h"

namespace {

using ScoreList = ScoresTest;

// Compares the formatted score lines, and the pages they are drawn on, with fixed texts and single
// pixels. A line has 35 characters: the place in two columns, the name from column 3, the score
// right-aligned up to column 23 and the date from column 25. On the page it starts at text column
// 18, and the ten lines take rows 9 to 18. The drawing tests create a score file first, so that
// the list shows known entries.
const char* const default_lines[10] = {
    " 1 .......... 1000000000   -  -    ", " 2 ..........  100000000   -  -    ",
    " 3 ..........   10000000   -  -    ", " 4 ..........    1000000   -  -    ",
    " 5 ..........     100000   -  -    ", " 6 ..........      10000   -  -    ",
    " 7 ..........       1000   -  -    ", " 8 ..........        100   -  -    ",
    " 9 ..........         10   -  -    ", "10 ..........          1   -  -    ",
};

// An entry whose bytes between and after the fields are not zero, as memory may hold them.
scores::ScoreEntry entry_from(const std::string& name, int32_t score, const std::string& date) {
    scores::ScoreEntry entry;
    std::memset(&entry, 'Q', sizeof entry);
    // copy adds no terminating zero, so eleven letters fill the field with no end mark.
    name.copy(entry.name, 11);
    entry.score = score;
    date.copy(entry.date, 11);
    return entry;
}

TEST_F(ScoreList, LinesKeepToTheirFieldsAndAreCutTo35Characters) {
    struct Case {
        const char* what;
        int place;
        scores::ScoreEntry entry;
        std::string drawn;
    };
    // In the second case name and score take 11 characters each instead of at most 10, which
    // leaves the date 8 of the 35 columns: 3 + 11 + 1 + 11 + 1 + 8. In the third the date starts
    // with its zero byte and comes out blank.
    const Case cases[] = {
        {"a default entry", 0, scores::default_score_entry(0), default_lines[0]},
        {"no zero bytes, the lowest score", 9, entry_from("ABCDEFGHIJK", INT32_MIN, "12-25-2031X"),
         "10 ABCDEFGHIJK -2147483648 12-25-20"},
        {"bytes after the zero", 4,
         entry_from(std::string("ab\0XYZXYZXY", 11), 42,
                    std::string("\0"
                                "9-99-9999X",
                                11)),
         " 5 ab                 42           "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char line[scores::SCORE_LINE_BYTES];
        scores::format_score_line(c.place, c.entry, line);
        EXPECT_EQ(std::string(line, scores::SCORE_LINE_CHARS), c.drawn);
    }
}

TEST_F(ScoreList, TheScoresListShowsAllTenLinesInLightRed) {
    scores::create_score_file();
    scores::draw_score_list();
    for (int place = 0; place < 10; ++place) {
        EXPECT_TRUE(line_shows(1, 9 + place, 18, default_lines[place], 12)) << place;
    }
    EXPECT_TRUE(line_shows(1, 4, 27, "V O R K A", 7, 1));
    EXPECT_TRUE(line_shows(1, 6, 26, "The Best of the Best:", 7, 1));
    // The rim in the frame colour around the black box.
    EXPECT_EQ(page_pixel(1, 61, 3), 1);
    EXPECT_EQ(page_pixel(1, 518, 346), 1);
    EXPECT_EQ(page_pixel(1, 60, 3), 0);
    // The black box covers x 120 to 450; one pixel further on either side is the frame colour
    // again.
    EXPECT_EQ(page_pixel(1, 119, 110), 1);
    EXPECT_EQ(page_pixel(1, 120, 110), 0);
    EXPECT_EQ(page_pixel(1, 450, 280), 0);
    EXPECT_EQ(page_pixel(1, 451, 280), 1);
    EXPECT_EQ(page_pixel(0, 200, 150), 0);  // the shown page is left alone

    // Headings in white when the text colour would not show on the frame.
    state::background_color = 3;
    state::background_frame_color = 3;
    scores::draw_score_list();
    EXPECT_TRUE(line_shows(1, 4, 27, "V O R K A", 15, 3));
}

TEST_F(ScoreList, TheNewEntryIsYellowAndTheOtherNineRed) {
    scores::create_score_file();
    // 100 only ties with place 7, so it goes in below that entry.
    state::score = 100;  // place 8
    type_later({{'z', 0}, {13, 0x1C}});
    scores::after_game_scores();
    for (int place = 0; place < 10; ++place) {
        const int row = 9 + place;
        const int color = place == 8 ? 14 : 4;
        // Column 19 holds the last digit of the place, so the tenth line shows 0.
        EXPECT_TRUE(cell_shows(0, row, 19, std::to_string((place + 1) % 10)[0], color)) << place;
        // Column 41 is the last digit of the score; 14 + 4 - color below is the other of the two
        // colours, which must not occur there.
        EXPECT_GT(cell_pixels(0, row, 41, color), 0) << place;
        EXPECT_EQ(cell_pixels(0, row, 41, 14 + 4 - color), 0) << place;
    }
    EXPECT_TRUE(line_shows(0, 17, 18, " 9 z                 100  1- 1-2026", 14));
    EXPECT_TRUE(line_shows(0, 4, 22, "JOIN THE BEST OF THE BEST!", 7, 1));
    EXPECT_TRUE(line_shows(0, 6, 26, "Enter Name Please:", 7, 1));
    EXPECT_TRUE(line_shows(0, 22, 20, "Type name and press [Enter] key", 7, 1));
}

}  // namespace
