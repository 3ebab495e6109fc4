// SPDX-License-Identifier: GPL-2.0-or-later
// The session recorder: a session played with keys arriving at moments of their own, as a window
// gives them, replays through vorka-script to the same end; the key names it writes read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kit_reset.h"
#include "platform/session_recorder.h"
#include "recording/recording_start.h"
#include "recording/replay_plan.h"
#include "recording/script_parser.h"
#include "recording/session_check.h"
#include "scores/score_file.h"
#include "shell/main_loop.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

struct Arrival {
    int64_t at_us;
    PcKey key;
};

// A speed key, a game started with a key that comes during the menu's dissolve, slides typed
// while the game dissolves in (flushed, as the game does) and while it waits, a drop, Esc, a
// name and y. Most moments fall between two looks at the keyboard.
const Arrival SESSION[] = {
    {4700123, {'p', 0x19}}, {5600777, {13, 0x1C}},   {6100001, {0, 77}},
    {7412345, {0, 77}},     {7900002, {0, 80}},      {8333333, {' ', 0x39}},
    {11001234, {27, 0x01}}, {13456789, {'v', 0x2F}}, {13456789, {'o', 0x18}},
    {14000000, {13, 0x1C}}, {16543210, {'y', 0x15}},
};

class RecordingTest : public KitTest {
  protected:
    // Plays the session on the headless backend, recording it; the recording.
    template <size_t N = std::size(SESSION)>
    std::string play_recorded(int64_t calendar_start_us, const Arrival (&session)[N] = SESSION) {
        headless.set_calendar_start_us(calendar_start_us);
        for (const Arrival& arrival : session) {
            headless.scheduled_input().type_keys(arrival.at_us, {arrival.key});
        }
        std::string recorded;
        recording_start([&](const std::string& line) { recorded += line; }, game_check_words,
                        recording_start_lines());
        try {
            shell::vorka_main();
            ADD_FAILURE() << "the program did not end";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 1);
        }
        return recorded;
    }

    TempFolder folder;
};

TEST_F(RecordingTest, ASessionReplaysToTheSameStateAndScoreFile) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const std::string recorded = play_recorded(1767225600 * int64_t{1000000} + 987654);
    const std::string played_scores = read_file("vorka.dat");
    ASSERT_NE(recorded.find("\nexpect score="), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("clock 2026-01-01T00:00:00.987654\n"), std::string::npos);
    EXPECT_NE(recorded.find("key v o\n"), std::string::npos) << "keys of one look share a line";

    // Without its scores line a recording plays on the folder's score file, and leaves it there.
    std::filesystem::remove("vorka.dat");
    const size_t scores_line = recorded.find("\nscores none\n");
    ASSERT_NE(scores_line, std::string::npos) << recorded;
    const ToolRun replay = run_tool(std::string(recorded).erase(scores_line, 12));
    EXPECT_EQ(replay.exit_code, 1) << replay.output << recorded;
    EXPECT_EQ(read_file("vorka.dat"), played_scores);

    // A replay that ends elsewhere says so.
    std::string changed = recorded;
    changed.replace(changed.find("expect score=") + 13, 1, "9");
    std::filesystem::remove("vorka.dat");
    const ToolRun differing = run_tool(changed);
    EXPECT_EQ(differing.exit_code, 3);
    EXPECT_NE(differing.output.find("differs"), std::string::npos) << differing.output;
}

// A game whose score qualifies only against a weak table: its name begins with an n, which, in
// a folder of ten better scores, answers "Exit Vorka?" and leads elsewhere.
const Arrival NAMED_N[] = {
    {5600777, {13, 0x1C}},   {8333333, {' ', 0x39}},  {11001234, {27, 0x01}},
    {13456789, {'n', 0x31}}, {13456789, {'o', 0x18}}, {14000000, {13, 0x1C}},
    {16543210, {'y', 0x15}},
};

std::string better_table_bytes() {
    scores::ScoreTable table{};
    for (int place = 0; place < scores::SCORE_ENTRIES; ++place) {
        table[place] = scores::default_score_entry(0);
        table[place].score = 2000000000 - place;
    }
    const scores::ScoreTableBytes bytes = scores::score_table_bytes(table);
    return std::string(bytes.begin(), bytes.end());
}

class RecordedStartTest : public RecordingTest {
  protected:
    // Records the named game in this folder, and replays the recording in a folder of ten better
    // scores: it ends as recorded, and leaves them as they were.
    void expect_replay_among_better_scores(const std::string& scores_line) {
        const std::string recorded = play_recorded(1767225600 * int64_t{1000000}, NAMED_N);
        ASSERT_NE(recorded.find(scores_line), std::string::npos) << recorded;
        ASSERT_NE(recorded.find("\nlibrary " + image_library_name("vorka.img") + "\n"),
                  std::string::npos)
            << recorded;
        const std::string better = better_table_bytes();
        std::ofstream("vorka.dat", std::ios::binary) << better;
        const ToolRun replay = run_tool(recorded);
        EXPECT_EQ(replay.exit_code, 1) << replay.output << recorded;
        EXPECT_EQ(replay.output, "");
        EXPECT_EQ(read_file("vorka.dat"), better);
    }

    void SetUp() override {
        RecordingTest::SetUp();
        std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    }
};

TEST_F(RecordedStartTest, AGameStartedWithAScoreFileReplaysInAFolderOfAnother) {
    scores::create_score_file();
    // The first default entry: its name, then its score.
    expect_replay_among_better_scores("\nscores 2e2e2e2e2e2e2e2e2e2e0000ca9a3b");
}

TEST_F(RecordedStartTest, AGameStartedWithoutAScoreFileReplaysInAFolderWithOne) {
    expect_replay_among_better_scores("\nscores none\n");
}

// A window that hands a key over only at the second look after a moment, as when its event comes
// between the game's poll and the flush after it.
class LateKey : public HeadlessBackend {
  public:
    LateKey(int64_t after_us, PcKey key) : after_us_(after_us), key_(key) {}
    void take_input(int64_t now_us, BackendInput& input) override {
        HeadlessBackend::take_input(now_us, input);
        if (now_us >= after_us_ && ++looks_ == 2) {
            input.keys.push_back(key_);
        }
    }

  private:
    int64_t after_us_;
    PcKey key_;
    int looks_ = 0;
};

TEST_F(RecordingTest, AKeyTakenByTheFlushAfterAPollIsDroppedInTheReplayToo) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    // The game waits for its first step after a deal near 7 s: its poll looks at the change of
    // the second at 8 s and the flush right after it takes the key.
    LateKey window(8000000, PcKey{0, 77});
    install_backend(&window);
    kit_reset();
    const Arrival keys[] = {{5600777, {13, 0x1C}}, {9500000, {27, 0x01}}, {12000000, {'y', 0x15}}};
    for (const Arrival& arrival : keys) {
        window.scheduled_input().type_keys(arrival.at_us, {arrival.key});
    }
    std::string recorded;
    recording_start([&](const std::string& line) { recorded += line; }, game_check_words,
                    recording_start_lines());
    EXPECT_THROW(shell::vorka_main(), ProgramExit);
    install_backend(&headless);
    ASSERT_NE(recorded.find("key Right\n"), std::string::npos) << recorded;
    const ToolRun replay = run_tool(recorded);
    EXPECT_EQ(replay.exit_code, 1) << replay.output << recorded;
}

TEST(RecordedKeyName, ReadsBackAsTheKeyTheGameSees) {
    const PcKey keys[] = {{'a', 0x1E}, {'Z', 0x2C}, {';', 0x27}, {13, 0x1C}, {27, 0x01},
                          {' ', 0x39}, {8, 0x0E},   {9, 0x0F},   {0, 72},    {0, 80},
                          {0, 75},     {0, 77},     {0, 71},     {0, 79},    {0, 73},
                          {0, 81},     {0, 59},     {0, 15},     {1, 0x1E},  {130, 0x12},
                          {'#', 0x04}, {127, 0x0E}};
    for (const PcKey& key : keys) {
        const std::string name = pc_key_name(key);
        const auto read = pc_key_named(name);
        ASSERT_TRUE(read.has_value()) << name;
        EXPECT_EQ(read->character, key.character) << name;
        if (key.character == 0) {
            EXPECT_EQ(read->scan, key.scan) << name;
        }
    }
}

// The names a recording writes, exactly: a reader of the format sees these words.
TEST(RecordedKeyName, NamesEveryNamedKeyAsTheFormatDoes) {
    const struct {
        PcKey key;
        const char* name;
    } cases[] = {
        {{13, 0x1C}, "Enter"},
        {{27, 0x01}, "Esc"},
        {{' ', 0x39}, "Space"},
        {{8, 0x0E}, "Backspace"},
        {{9, 0x0F}, "Tab"},
        {{0, 72}, "Up"},
        {{0, 80}, "Down"},
        {{0, 75}, "Left"},
        {{0, 77}, "Right"},
        {{0, 71}, "Home"},
        {{0, 79}, "End"},
        {{0, 73}, "PgUp"},
        {{0, 81}, "PgDn"},
        {{'a', 0x1E}, "a"},
        {{'~', 0x29}, "~"},
        {{0, 59}, "code:0:59"},
        {{127, 0x0E}, "code:127:14"},
        {{1, 0x1E}, "code:1:30"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pc_key_name(c.key), c.name);
    }
}

// The published test values of 64-bit FNV-1a: the `expect` lines of every stored recording hang
// on them.
TEST(RecordingHash, IsTheSixtyFourBitFnv1a) {
    const struct {
        const char* text;
        uint64_t hash;
    } cases[] = {
        {"", 0xcbf29ce484222325u},
        {"a", 0xaf63dc4c8601ec8cu},
        {"foobar", 0x85944171f73967e8u},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fnv1a_64(reinterpret_cast<const uint8_t*>(c.text), std::strlen(c.text)), c.hash)
            << "\"" << c.text << "\"";
    }
}

// A stored recording that types every named key: played again on the headless backend as the
// window plays a replay, it is recorded again byte for byte, and vorka-script finds its final
// state.
TEST_F(RecordingTest, AStoredRecordingOfEveryNamedKeyIsRecordedAgainByteForByte) {
    std::filesystem::copy_file(VORKA_IMAGE_FILE, "vorka.img");
    const std::string stored =
        read_file(std::string(VORKA_TEST_DATA) + "/recordings/every_named_key.vorka");
    const ParsedScript script = parse_script(stored);
    ASSERT_EQ(script.error_line, 0) << script.error;
    for (const char* name : {"Enter", "Esc", "Space", "Backspace", "Tab", "Up", "Down", "Left",
                             "Right", "Home", "End", "PgUp", "PgDn"}) {
        EXPECT_NE(stored.find(" " + std::string(name) + "\n"), std::string::npos) << name;
    }
    ReplayPlan plan = plan_replay(script, headless.calendar_start_us());
    headless.set_calendar_start_us(plan.calendar_start_us);
    headless.scheduled_input() = std::move(plan.input);
    std::string recorded;
    // Stored before recordings carried their start.
    recording_start([&](const std::string& line) { recorded += line; }, game_check_words, {});
    try {
        shell::vorka_main();
        ADD_FAILURE() << "the program did not end";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 1);
    }
    // Stored before the heading named the build; the heading is this build's.
    const size_t heading_end = stored.find('\n');
    ASSERT_NE(heading_end, std::string::npos);
    EXPECT_EQ(recorded, recording_heading() + stored.substr(heading_end));

    std::filesystem::remove("vorka.dat");
    const ToolRun replay = run_tool(stored);
    EXPECT_EQ(replay.exit_code, 1) << replay.output;
}

}  // namespace
