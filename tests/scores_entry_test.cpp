// SPDX-License-Identifier: GPL-2.0-or-later
// Entering a game's score into the table and typing its name.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mechanics/scoring.h"
#include "platform/keyboard_ring.h"
#include "platform/screen_pages.h"
#include "scores/score_entry.h"
#include "state/counters.h"
#include "tests/scores_fixture.h"
#include "tests/support/script_tool.h"

namespace {

using ScoreInsert = ScoresTest;
using ScoreNameEntry = ScoresTest;

// The default table with the score entered at place (-1: not entered) and a blank name.
std::string default_table_with(int place, int32_t score) {
    std::string bytes = default_file_bytes();
    if (place >= 0) {
        // A record takes 26 bytes, so place 9 starts at byte 234. The insertion makes eleven
        // records, and the cut to 260 bytes drops the one pushed off the end.
        bytes.insert(26 * place, record(text_field(""), score, text_field(" 1- 1-2026")));
        bytes.resize(260);
    }
    return bytes;
}

TEST_F(ScoreInsert, AScoreMustBeatTheTenthEntryAndNeverPassesAnEqualOne) {
    struct Case {
        const char* what;
        bool file_present;
        int32_t score;
        int place;
    };
    // Places count from 0, entries from 1. The table holds falling powers of ten, so 1000 ties
    // with entry 7 at place 6 and goes below it, to place 7, while 1001 takes place 6 itself.
    // Without a file the default table applies and is written out even when the score does not
    // enter.
    const Case cases[] = {
        {"equal to entry 10", true, 1, -1},
        {"one point more than entry 10", true, 2, 9},
        {"equal to entry 7", true, 1000, 7},
        {"one point more than entry 7", true, 1001, 6},
        {"above every entry", true, 1000000001, 0},
        {"nothing scored", true, 0, -1},
        {"negative", true, -5, -1},
        {"first game of 2 points, no file yet", false, 2, 9},
        {"first game of 1 point, no file yet", false, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("vorka.dat");
        if (c.file_present) {
            write_bytes(default_file_bytes());
        }
        // Gives every case the same start, page 0 erased and page 1 active, whatever the name
        // entry of the case before has drawn.
        gfx_set_active_page(0);
        gfx_erase();
        gfx_set_active_page(1);
        const uint32_t shown = visual_page_version();
        state::score = c.score;
        if (c.place >= 0) {
            type_later({{13, 0x1C}});
        }
        // A name entry that is not given its keys ends the run with an exception.
        scores::after_game_scores();
        EXPECT_EQ(read_bytes(), default_table_with(c.place, c.score));
        if (c.place >= 0) {
            EXPECT_EQ(scores::new_entry_index, c.place);
        } else {
            EXPECT_EQ(visual_page_version(), shown);  // nothing shown
        }
    }
}

// -25 belongs between -20 and -30, at place 8, and pushes out -40. Compared as unsigned numbers,
// it would beat even the 40 at the top.
TEST_F(ScoreInsert, SignedScoresCompareAsSignedAndTheDateIsTheCalendarsDay) {
    std::string bytes;
    for (int32_t score : {40, 30, 30, 20, 10, 0, -10, -20, -30, -40}) {
        bytes += record(text_field("old"), score, text_field(" 2- 3-1994"));
    }
    write_bytes(bytes);
    headless.set_calendar_start(1955923200);  // 2031-12-25
    state::score = -25;
    type_later({{13, 0x1C}});
    scores::after_game_scores();
    std::string expected = bytes.substr(0, 26 * 8) +
                           record(text_field(""), -25, text_field("12-25-2031")) +
                           bytes.substr(26 * 8, 26);
    EXPECT_EQ(read_bytes(), expected);
    EXPECT_EQ(scores::new_entry_index, 8);
}

TEST_F(ScoreNameEntry, KeysFillTheNameOfTheNewLine) {
    struct Case {
        const char* what;
        TypedKeys keys;
        std::string name;  // the 11 bytes of the stored field
    };
    // Ten characters fill the name. One more key is still taken from the ring and ends the entry
    // without being stored, and there even Backspace erases nothing.
    const TypedKeys ten = {{'a', 0}, {'b', 0}, {'c', 0}, {'d', 0}, {'e', 0},
                           {'f', 0}, {'g', 0}, {'h', 0}, {'i', 0}, {'j', 0}};
    auto then = [&ten](PcKey key) {
        TypedKeys keys = ten;
        keys.push_back(key);
        return keys;
    };
    // The order matters: the case of Enter at once after an arrow checks what the case before it
    // may have left behind, so the two must stay next to each other. Cases with fewer than ten
    // characters need an Enter to end.
    const Case cases[] = {
        {"Enter at once", {{13, 0x1C}}, text_field("")},
        {"ten characters, then a letter", then({'k', 0}), text_field("abcdefghij")},
        {"ten characters, then Backspace", then({8, 0x0E}), text_field("abcdefghij")},
        {"ten characters, then Enter", then({13, 0x1C}), text_field("abcdefghij")},
        {"ten characters, then an arrow key", then({0, 72}), text_field("abcdefghij")},
        // Right after the arrow's entry: its scan code must not start this name.
        {"Enter at once after an entry ended by an arrow", {{13, 0x1C}}, text_field("")},
        {"Backspace at the start", {{8, 0x0E}, {'x', 0}, {13, 0x1C}}, text_field("x")},
        {"Backspace after three",
         {{'a', 0}, {'b', 0}, {'c', 0}, {8, 0x0E}, {'d', 0}, {13, 0x1C}},
         text_field("abd")},
        {"an arrow key gives 0 and its scan code",
         {{'a', 0}, {0, 72}, {'b', 0}, {13, 0x1C}},
         std::string("a\0        \0", 11)},
        {"Esc and a line feed are characters too",
         {{'a', 0}, {27, 1}, {10, 0x1C}, {'b', 0}, {13, 0x1C}},
         text_field("a\x1b b")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is restored for each case. With the 100 of the previous case still in it, the
        // next 100 would go below both equal scores, to place 9 instead of 8.
        write_bytes(default_file_bytes());
        state::score = 100;  // enters at place 8
        type_later(c.keys);
        scores::after_game_scores();
        ASSERT_EQ(scores::new_entry_index, 8);
        const std::string bytes = read_bytes();
        EXPECT_EQ(bytes.substr(26 * 8, 11), c.name);
        // The name is the first 11 bytes of the record. The rest, from byte 219 on, is this
        // entry's score and date and the whole tenth entry, which typing must not touch.
        EXPECT_EQ(bytes.substr(26 * 8 + 11), default_table_with(8, 100).substr(26 * 8 + 11));
        // An empty ring shows that the key ending the entry was taken too and is not left for
        // whatever reads the keyboard next.
        EXPECT_EQ(keyboard_ring_count(), 0);
    }
}

// The list starts at row 9, so place 8 is on row 17. An arrow key fills two columns, one for its
// code 0 and one for its scan code: after the Backspace these are columns 23 and 24.
TEST_F(ScoreNameEntry, TypedCodesAreDrawnInYellowAndBackspaceErasesTheLast) {
    write_bytes(default_file_bytes());
    state::score = 100;
    type_later({{'a', 0}, {'b', 0}, {'c', 0}, {8, 0x0E}, {0, 72}, {13, 0x1C}});
    scores::after_game_scores();
    // Row 17 from the name column 21: "ab"; the erased "c" under the empty glyph of code 0; the
    // "H" of scan code 72; blanks.
    EXPECT_TRUE(line_shows(0, 17, 21, "ab", 14));
    EXPECT_EQ(cell_pixels(0, 17, 23, 0), 8 * 14);
    EXPECT_TRUE(line_shows(0, 17, 24, "H      ", 14));
}

TEST_F(ScoreNameEntry, KeysTypedBeforeTheEntryStartsAreNotTaken) {
    write_bytes(default_file_bytes());
    state::score = 100;
    keyboard_ring_push('g', 0);  // during the game
    bool typed_while_dissolving = false;
    // Half a second in, the pages still differ because the dissolve is under way. The comparison
    // records this, so the test cannot pass with a key that came at some other moment.
    headless.schedule(headless.now_us() + 500000, [&] {
        typed_while_dissolving =
            std::memcmp(page_pixels(0), page_pixels(1), sizeof(PagePixels)) != 0;
        keyboard_ring_push('d', 0);
    });
    type_later({{13, 0x1C}});
    scores::after_game_scores();
    EXPECT_TRUE(typed_while_dissolving);
    // The name must be blank: a "g" or "d" that was kept would be in it.
    EXPECT_EQ(read_bytes(), default_table_with(8, 100));
}

// While this game's name is typed, a vorka-script game of the same folder enters its own score
// and name; both entries stay, whichever place each takes.
TEST_F(ScoreNameEntry, AnEntryMadeMeanwhileByAnotherGameStays) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    write_bytes(default_file_bytes());
    state::score = 100;
    ToolRun other{};
    // The other game runs to its end inside this callback, ten seconds into this game's name
    // entry, so the file changes between the insertion of this score and the storing of its name.
    headless.schedule(headless.now_us() + 10000000, [&other] {
        other = run_tool(
            "clock 2026-03-04T05:06:07\nwait 7\nkey Enter\nwait 3\nkey Space\nwait 2\n"
            "key Esc\nwait 5\nkey O t h e r\nwait 0.5\nkey Enter\nwait 3\nkey n\nwait 2\n");
    });
    type_later({{'m', 0}, {'i', 0}, {'n', 0}, {'e', 0}, {13, 0x1C}});
    scores::after_game_scores();
    ASSERT_EQ(other.exit_code, 0) << other.output;
    const std::string bytes = read_bytes();
    // Stops the test here on a short file, as substr throws when it starts beyond the end.
    ASSERT_EQ(bytes.size(), 260u);
    std::vector<std::string> names;
    for (int place = 0; place < 10; ++place) {
        names.push_back(bytes.substr(26 * place, 11));
    }
    // Names are counted instead of looked up by place, since the places depend on the other game's
    // score. The default names are dots, so a blank one could only be a new entry whose name was
    // lost.
    EXPECT_EQ(std::count(names.begin(), names.end(), text_field("mine")), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), text_field("Other")), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), text_field("")), 0);
}

}  // namespace
