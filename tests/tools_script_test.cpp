// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-script: its script language, and whole runs of the program through the tool.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "recording/script_parser.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(ScriptParser, ReadsEveryKindOfLine) {
    const ParsedScript script = parse_script(
        "clock 2026-03-04T05:06:07\n"
        "# a comment\n"
        "\n"
        "key a Z 5 ; Enter Esc Space Backspace Tab Up Down Left Right Home End PgUp PgDn "
        "code:0:59\n"
        "wait 2.5\n"
        "snap out.png\r\n"
        "state out.json\n");
    ASSERT_EQ(script.error_line, 0) << script.error;
    ASSERT_EQ(script.lines.size(), 5u);
    EXPECT_EQ(script.line_numbers, (std::vector<int>{1, 4, 5, 6, 7}));
    EXPECT_EQ(script.lines[0].kind, ScriptLine::Kind::clock);
    // Microseconds since 1970 with the clock read as UTC: 2026-03-04 begins at second 1772582400,
    // and 05:06:07 adds 18367.
    EXPECT_EQ(script.lines[0].value, 1772600767 * int64_t{1000000});
    const std::span<const PcKey> keys = script.keys_of(script.lines[1]);
    // Pairs of character and scan code. A plain character has scan code 0 here, the cursor keys
    // have character 0, and code:0:59 gives both numbers directly.
    const std::vector<std::pair<int, int>> expected = {
        {'a', 0},   {'Z', 0},  {'5', 0},  {';', 0}, {13, 0x1C}, {27, 1},
        {32, 0x39}, {8, 0x0E}, {9, 0x0F}, {0, 72},  {0, 80},    {0, 75},
        {0, 77},    {0, 71},   {0, 79},   {0, 73},  {0, 81},    {0, 59}};
    ASSERT_EQ(keys.size(), expected.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].character, expected[i].first) << i;
        EXPECT_EQ(keys[i].scan, expected[i].second) << i;
    }
    EXPECT_EQ(script.lines[2].value, 2500000);
    // The carriage return before the newline is not part of the name.
    EXPECT_EQ(script.text_of(script.lines[3]), "out.png");
    EXPECT_EQ(script.lines[4].kind, ScriptLine::Kind::state);
}

TEST(ScriptParser, ReportsTheFirstLineItCannotRead) {
    // Order matters as well as form: a clock after a wait or after the scores is refused, and so
    // are scores after a wait and a second scores or library line. A clock's fraction has at most
    // six digits, while a wait may have more and is rounded.
    const std::pair<const char*, int> cases[] = {
        {"wait 1\njump 3\n", 2},
        {"key\n", 1},
        {"key Enterr\n", 1},
        {"key code:300:1\n", 1},
        {"wait -1\n", 1},
        {"wait 1.2.3\n", 1},
        {"wait\n", 1},
        {"snap\n", 1},
        {"state a b\n", 1},
        {"# fine\nclock 2026-13-01T00:00:00\n", 2},
        {"wait 1\nclock 2026-01-01T00:00:00\n", 2},
        {"clock 2026-01-01T00:00:00.\n", 1},
        {"clock 2026-01-01T00:00:00.1234567\n", 1},
        {"clock 2026-01-01T00:00:00.12x\n", 1},
        {"close now\n", 1},
        {"expect\n", 1},
        {"wait 1\nscores none\n", 2},
        {"clock 2026-01-01T00:00:00\nlibrary 0123456789abcdef\nscores\n", 3},
        {"scores none\nscores none\n", 2},
        {"scores 2e2e\n", 1},
        {"scores none\nclock 2026-01-01T00:00:00\n", 2},
        {"library 0123456789abcdeg\n", 1},
        {"library 0123456789abcdef0\n", 1},
        {"library 0123456789abcdef\nlibrary 0123456789abcdef\n", 2},
        // A script writes only plain files of its output folder.
        {"wait 1\nstate /home/me/notes.txt\n", 2},
        {"snap ../pic.png\n", 1},
        {"snap shots/pic.png\n", 1},
        {"state ..\n", 1},
        {"state a..json\n", 1},
        {"snap .\x1b[2Jx.png\n", 1},
    };
    for (const auto& [text, line] : cases) {
        const ParsedScript script = parse_script(text);
        EXPECT_EQ(script.error_line, line) << text;
        EXPECT_FALSE(script.error.empty()) << text;
        // One bad line discards the good ones before it, so a refused script has nothing to play.
        EXPECT_TRUE(script.lines.empty()) << text;
    }
}

TEST(ScriptParser, ReadsTheStartARecordingCarries) {
    // Two hex digits make a byte, so 520 of them give the 260 bytes of 0xAA expected below.
    const std::string table(520, 'A');
    const struct {
        std::string text;
        RecordedStart::Scores scores;
        std::string library;
    } cases[] = {
        {"clock 2026-01-01T00:00:00\nscores none\nlibrary 0123456789abcdef\nwait 1\n",
         RecordedStart::Scores::none, "0123456789abcdef"},
        {"library 0123456789ABCDEF\nscores " + table + "\nkey a\n", RecordedStart::Scores::table,
         "0123456789ABCDEF"},
        {"wait 1\n", RecordedStart::Scores::unknown, ""},
    };
    for (const auto& c : cases) {
        const ParsedScript script = parse_script(c.text);
        ASSERT_EQ(script.error_line, 0) << c.text << script.error;
        EXPECT_EQ(script.start.scores, c.scores) << c.text;
        EXPECT_EQ(script.start.library, c.library) << c.text;
        EXPECT_EQ(script.start.score_bytes,
                  c.scores == RecordedStart::Scores::table ? std::string(260, '\xaa') : "");
        EXPECT_NE(script.lines.back().kind, ScriptLine::Kind::clock) << "the start is no line";
    }
}

TEST(ScriptParser, TimesAreReadToTheNearestMicrosecond) {
    // Half a microsecond rounds up: 0.1234565 s is 123456.5 and becomes 123457, while 0.4999 of
    // one becomes 0. In 1.9999996 the rounding carries into the whole seconds.
    const std::pair<const char*, int64_t> waits[] = {
        {"2.5", 2500000},       {"0.000001", 1},
        {"0.0000005", 1},       {"0.0000004999", 0},
        {"1.9999996", 2000000}, {"0.1234565", 123457},
        {"3.141592", 3141592},  {"7", 7000000},
        {".25", 250000},        {"999999.999999", 999999999999},
    };
    for (const auto& [text, us] : waits) {
        const ParsedScript script = parse_script(std::string("wait ") + text + "\n");
        ASSERT_EQ(script.error_line, 0) << text;
        EXPECT_EQ(script.lines[0].value, us) << text;
    }
    const ParsedScript clock = parse_script("clock 2026-01-01T00:00:00.000250\n");
    ASSERT_EQ(clock.error_line, 0) << clock.error;
    EXPECT_EQ(clock.lines[0].value, 1767225600 * int64_t{1000000} + 250);
}

TEST(ScriptParser, WaitsBeyondWhatADoubleHoldsAreReadWithoutAnException) {
    // A value below the smallest double is a valid wait of 0, but one above the largest, about
    // 1.8e308, is an error of its line. std::stod would throw for both.
    const ParsedScript tiny = parse_script("wait 0." + std::string(400, '0') + "1\n");
    ASSERT_EQ(tiny.error_line, 0) << tiny.error;
    EXPECT_EQ(tiny.lines[0].value, 0);
    const ParsedScript huge = parse_script("wait 1" + std::string(400, '0') + "\n");
    EXPECT_EQ(huge.error_line, 1);
}

TEST(ScriptParser, TheWaitsAddUpToABillionSecondsAtMost) {
    std::string waits;
    for (int i = 0; i < 1000; ++i) {
        waits += "wait 1000000\n";
    }
    const ParsedScript longest = parse_script(waits);
    EXPECT_EQ(longest.error_line, 0) << longest.error;
    const ParsedScript past = parse_script(waits + "# one more\nwait 0.000001\n");
    EXPECT_EQ(past.error_line, 1002);
    EXPECT_EQ(past.error, "the waits add up to more than 1000000000 seconds");
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder. The image
// library is not copied here, because one test needs it to be absent.
class ScriptRun : public ::testing::Test {
  protected:
    TempFolder folder;
};

TEST_F(ScriptRun, TheTitleDissolvesInOverBlack) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const ToolRun run = run_tool("wait 0.3\nsnap early.png\nwait 2.2\nsnap title.png\n");
    ASSERT_EQ(run.exit_code, 0) << run.output;
    const std::vector<uint8_t> early = read_snapshot("early.png");
    const std::vector<uint8_t> title = read_snapshot("title.png");
    ASSERT_EQ(early.size(), 640u * 350u);
    ASSERT_EQ(title.size(), early.size());
    size_t black_early = 0;
    size_t differing = 0;
    std::set<uint8_t> colours;
    // The size checks above must hold before this loop, which indexes both pictures with one
    // counter. A pixel is one byte holding a colour number, with 0 as black.
    for (size_t i = 0; i < title.size(); ++i) {
        black_early += early[i] == 0;
        differing += early[i] != title[i];
        colours.insert(title[i]);
        // Early on, every pixel is either still black or already the title's own.
        ASSERT_TRUE(early[i] == 0 || early[i] == title[i]) << i;
    }
    EXPECT_GT(differing, title.size() / 10);  // much of the title is still to come
    EXPECT_GT(black_early, title.size() / 2);
    EXPECT_GE(colours.size(), 4u);
}

TEST_F(ScriptRun, EscAfterTheTitleEndsWithExitCodeOne) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    EXPECT_EQ(run_tool("wait 5\nkey Esc\n").exit_code, 1);
    // The second Esc script ends before its last two lines, so its snapshot must not appear.
    EXPECT_EQ(run_tool("wait 5\nkey x\nwait 1\nkey Esc\nwait 1\nsnap never.png\n").exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists("never.png"));
    EXPECT_EQ(run_tool("wait 5\nkey x\n").exit_code, 0);  // out of lines: stopped
}

TEST_F(ScriptRun, WithoutTheImageLibraryTheProgramSaysSoAndEnds) {
    const ToolRun run = run_tool("wait 5\n");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.output, "Error opening VORKA.IMG image file.\n");
}

TEST_F(ScriptRun, AnotherTitleLibraryIsOneLineOfWarning) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    // Built from the copied file, so the line matches whichever image library the tests are given.
    const std::string own = "library " + image_library_name("vorka.img") + "\nwait 1\n";
    const ToolRun same = run_tool(own);
    EXPECT_EQ(same.exit_code, 0);
    EXPECT_EQ(same.output, "");
    const ToolRun other = run_tool("library 0123456789abcdef\nwait 1\n");
    EXPECT_EQ(other.exit_code, 0);
    EXPECT_EQ(other.output,
              "vorka-script: the recording was played with another title library than vorka.img; "
              "only the title picture may differ\n");
}

TEST_F(ScriptRun, ABadLineIsReportedWithItsNumber) {
    // No image library is there yet, but the result is 2 and not the 1 of a missing library: the
    // script is refused before the program gets to look for it.
    const ToolRun run = run_tool("wait 1\n\nfly away\n");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.output.find("line 3"), std::string::npos) << run.output;
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    // A folder of that name makes the write fail whatever rights the user running the tests has.
    std::filesystem::create_directory("taken.png");
    const ToolRun unwritable = run_tool("wait 1\nsnap taken.png\n");
    EXPECT_EQ(unwritable.exit_code, 2);
    EXPECT_NE(unwritable.output.find("line 2"), std::string::npos) << unwritable.output;
}

TEST_F(ScriptRun, WritesGoIntoTheOutputFolderAndThroughNoLink) {
    namespace fs = std::filesystem;
    fs::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    fs::create_directory("shots");
    std::ofstream("notes.txt") << "the player's notes\n";
    const ToolRun into = run_tool("wait 1\nsnap a.png\nstate a.json\n", "--output shots");
    ASSERT_EQ(into.exit_code, 0) << into.output;
    EXPECT_EQ(read_snapshot("shots/a.png").size(), 640u * 350u);
    EXPECT_NE(read_file("shots/a.json").find("\"score\": 0"), std::string::npos);
    EXPECT_FALSE(fs::exists("a.png"));

    // A link named like a file to write is refused with its line, and its target stays.
    fs::create_symlink("../notes.txt", "shots/b.json");
    const ToolRun linked = run_tool("wait 1\nsnap b.png\nstate b.json\n", "--output=shots");
    EXPECT_EQ(linked.exit_code, 2);
    EXPECT_NE(linked.output.find("line 3: cannot write 'b.json': it is a symbolic link"),
              std::string::npos)
        << linked.output;
    EXPECT_EQ(read_file("notes.txt"), "the player's notes\n");

    const ToolRun no_folder = run_tool("wait 1\n", "--output missing");
    EXPECT_EQ(no_folder.exit_code, 2);
    EXPECT_FALSE(fs::exists("missing"));
}

TEST_F(ScriptRun, TheSameScriptGivesTheSameBytes) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const std::string script =
        "clock 2026-05-06T07:08:09\nwait 0.7\nsnap a.png\nstate a.json\nkey q\nwait 5\n"
        "snap b.png\nstate b.json\n";
    ASSERT_EQ(run_tool(script).exit_code, 0);
    // Kept in memory because the second run writes to the same four names.
    const std::string first[] = {read_file("a.png"), read_file("a.json"), read_file("b.png"),
                                 read_file("b.json")};
    ASSERT_EQ(run_tool(script).exit_code, 0);
    EXPECT_EQ(read_file("a.png"), first[0]);
    EXPECT_EQ(read_file("a.json"), first[1]);
    EXPECT_EQ(read_file("b.png"), first[2]);
    EXPECT_EQ(read_file("b.json"), first[3]);
    const std::string state = first[3];
    // The time is the script's own, 0.7 + 5 seconds, not how long the run took. The search is for
    // exact text, so the spacing of the state file matters too.
    for (const char* field :
         {"\"score\": 0", "\"pit_depth\": 16", "\"fall_interval\": 10", "\"block_type\": 1",
          "\"sweeps\": 0", "\"time\": 5.700000",
          "\"pit\": [\"@@@..#...................\", \"..........#..............\""}) {
        EXPECT_NE(state.find(field), std::string::npos) << field << "\n" << state;
    }
}

}  // namespace
