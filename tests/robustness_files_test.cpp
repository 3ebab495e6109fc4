// SPDX-License-Identifier: GPL-2.0-or-later
// Files the player's folder may hold instead of the game's own: a score file that is a folder, an
// empty one or one of 1 MiB, and an image library that is cut short, empty or a folder. The game
// shows the listing, its message or a blank title, as it says; it never fails in another way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "mechanics/scoring.h"
#include "platform/keyboard_ring.h"
#include "platform/screen_pages.h"
#include "scores/score_entry.h"
#include "screens/scores_screen.h"
#include "shell/main_loop.h"
#include "state/counters.h"
#include "tests/scores_fixture.h"
#include "tests/support/kit_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr size_t TABLE_BYTES = 260;
constexpr size_t ONE_MIB = 1 << 20;
constexpr int32_t GAME_SCORE = 5000;

struct ListedEntry {
    std::string name;
    int32_t score;
    std::string date;
};

std::vector<ListedEntry> default_entries() {
    std::vector<ListedEntry> entries;
    for (int32_t score = 1000000000; score > 0; score /= 10) {
        entries.push_back({"..........", score, "  -  -    "});
    }
    return entries;
}

// Ten entries of 9000 down to 0 points, then bytes up to 1 MiB.
std::vector<ListedEntry> big_file_entries() {
    std::vector<ListedEntry> entries;
    for (int place = 0; place < 10; ++place) {
        entries.push_back({"BIG " + std::to_string(place), 9000 - 1000 * place, " 7- 4-2025"});
    }
    return entries;
}

std::string big_file_bytes() {
    std::string bytes;
    for (const ListedEntry& entry : big_file_entries()) {
        bytes += record(text_field(entry.name), entry.score, text_field(entry.date));
    }
    for (size_t i = bytes.size(); i < ONE_MIB; ++i) {
        bytes.push_back(static_cast<char>(i * 7 + 3));
    }
    return bytes;
}

// The 35 characters that the list draws for an entry.
std::string list_line(int place, const ListedEntry& entry) {
    char line[64];
    std::snprintf(line, sizeof line, "%2d %-10s %10d %10s", place + 1, entry.name.c_str(),
                  entry.score, entry.date.c_str());
    return std::string(line, 35);
}

struct ScoreFileCase {
    const char* name;
    void (*put_in_place)();
    std::vector<ListedEntry> (*listed)();  // null: the message in place of the list
    bool after_game_error;                 // after a game: the message, and no name entry
    int16_t new_entry_place;               // otherwise the place of a score of GAME_SCORE
    bool no_write = false;                 // no write succeeds (ulimit -f 0, SIGXFSZ ignored)
};

constexpr const char* PLAYER_FILE = "notes.txt";
constexpr const char* PLAYER_TEXT = "the player's own notes\n";

void link_to_player_file() {
    write_bytes(PLAYER_TEXT, PLAYER_FILE);
    std::filesystem::create_symlink(PLAYER_FILE, "vorka.dat");
}

// While it lives, no write of the process to a file succeeds, as on a full disk for a new file.
class NoWriteSucceeds {
  public:
    NoWriteSucceeds() {
        getrlimit(RLIMIT_FSIZE, &before_);
        rlimit none = before_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~NoWriteSucceeds() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    NoWriteSucceeds(const NoWriteSucceeds&) = delete;
    NoWriteSucceeds& operator=(const NoWriteSucceeds&) = delete;

  private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
};

const ScoreFileCase SCORE_FILE_CASES[] = {
    // A folder opens in no mode, as on the game's machine.
    {"AFolder", [] { std::filesystem::create_directory("vorka.dat"); }, nullptr, true, 0},
    {"AnEmptyFile", [] { write_bytes(""); }, default_entries, false, 6},
    {"AFileOfOneMebibyte", [] { write_bytes(big_file_bytes()); }, big_file_entries, false, 5},
    // Only a regular file is a score file, and never through a link: the game's own message.
    {"ALinkToAFileOfThePlayer", link_to_player_file, nullptr, true, 0},
    {"ADanglingLink", [] { std::filesystem::create_symlink("nowhere", "vorka.dat"); }, nullptr,
     true, 0},
    {"AFifo", [] { ASSERT_EQ(mkfifo("vorka.dat", 0644), 0); }, nullptr, true, 0},
    {"MissingWhenNoWriteSucceeds", [] {}, nullptr, true, 0, true},
    {"PresentWhenNoWriteSucceeds", [] { write_bytes(default_file_bytes()); }, default_entries, true,
     0, true},
};

void PrintTo(const ScoreFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoreFileRobustness : public ScoresTest, public ::testing::WithParamInterface<ScoreFileCase> {
  protected:
    // The score file as it is now: its bytes, "folder", "fifo" or the link with its target's
    // bytes, and the player's file beside it.
    static std::string score_file_state() {
        namespace fs = std::filesystem;
        const fs::file_status status = fs::symlink_status("vorka.dat");
        const std::string player = fs::exists(PLAYER_FILE) ? read_bytes(PLAYER_FILE) : "";
        if (fs::is_symlink(status)) {
            return "link to " + fs::read_symlink("vorka.dat").string() + ", " + player;
        }
        if (fs::is_fifo(status)) {
            return "fifo";
        }
        return fs::is_directory(status) ? "folder" : read_bytes() + player;
    }
};

TEST_P(ScoreFileRobustness, TheScoresScreenListsItAndLeavesItAsItWas) {
    GetParam().put_in_place();
    const std::string before = score_file_state();
    bool message_shown = false;
    headless.schedule(headless.now_us() + 30000000, [&] {
        message_shown = line_shows(0, 15, 18, "Problem with score file VORKA.DAT", 15);
        keyboard_ring_push('x', 0x2D);
    });
    {
        std::optional<NoWriteSucceeds> full;
        if (GetParam().no_write) {
            full.emplace();
        }
        screens::scores_screen();
    }
    EXPECT_EQ(score_file_state(), before);
    EXPECT_EQ(message_shown, GetParam().listed == nullptr);
    if (GetParam().listed == nullptr) {
        EXPECT_EQ(cell_pixels(0, 9, 20, 0), 14 * 8) << "no list";
        return;
    }
    const std::vector<ListedEntry> listed = GetParam().listed();
    for (int place = 0; place < 10; ++place) {
        SCOPED_TRACE(place);
        EXPECT_TRUE(line_shows(0, 9 + place, 18, list_line(place, listed[place]), 12));
    }
}

TEST_P(ScoreFileRobustness, AfterAGameTheScoreIsEnteredOrTheMessageShown) {
    GetParam().put_in_place();
    const std::string before = score_file_state();
    state::score = GAME_SCORE;
    bool message_shown = false;
    headless.schedule(headless.now_us() + 30000000, [&] {
        message_shown = line_shows(0, 15, 18, "Problem with score file VORKA.DAT", 15);
    });
    type_later({{'A', 0x1E}, {'B', 0x30}, {13, 0x1C}});
    {
        std::optional<NoWriteSucceeds> full;
        if (GetParam().no_write) {
            full.emplace();
        }
        scores::after_game_scores();
    }

    EXPECT_EQ(message_shown, GetParam().after_game_error);
    if (GetParam().after_game_error) {
        EXPECT_EQ(score_file_state(), before);
        return;
    }
    const std::string after = read_bytes();
    ASSERT_EQ(after.size(), std::max(before.size(), TABLE_BYTES));
    EXPECT_EQ(after.substr(TABLE_BYTES),
              before.size() > TABLE_BYTES ? before.substr(TABLE_BYTES) : "");
    const size_t at = 26 * static_cast<size_t>(GetParam().new_entry_place);
    EXPECT_EQ(after.substr(at, 26), record(text_field("AB"), GAME_SCORE, text_field(" 1- 1-2026")));
}

INSTANTIATE_TEST_SUITE_P(Table, ScoreFileRobustness, ::testing::ValuesIn(SCORE_FILE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct ImageLibraryCase {
    const char* name;
    void (*put_in_place)();
    bool message;  // the start-up message, else a blank title
};

// The real library cut to the given length.
void write_library_prefix(size_t length) {
    std::string library = read_bytes(VORKA_IMAGE_FILE);
    ASSERT_GT(library.size(), length);
    library.resize(length);
    write_bytes(library, "vorka.img");
}

const ImageLibraryCase IMAGE_LIBRARY_CASES[] = {
    {"CutInThePicture", [] { write_library_prefix(read_bytes(VORKA_IMAGE_FILE).size() / 2); },
     false},
    {"CutInTheHeader", [] { write_library_prefix(100); }, false},
    {"Empty", [] { write_bytes("", "vorka.img"); }, false},
    // A folder could not be opened on the game's machine.
    {"AFolder", [] { std::filesystem::create_directory("vorka.img"); }, true},
    // Nor could anything but a file: a FIFO would hang the game, a device be read without end.
    {"AFifo", [] { ASSERT_EQ(mkfifo("vorka.img", 0644), 0); }, true},
    {"ALinkToADevice", [] { std::filesystem::create_symlink("/dev/zero", "vorka.img"); }, true},
};

void PrintTo(const ImageLibraryCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageLibraryRobustness : public KitTest,
                               public ::testing::WithParamInterface<ImageLibraryCase> {
  protected:
    TempFolder folder;
};

bool page_blank(int page) {
    for (const auto& row : page_pixels(page)) {
        for (uint8_t pixel : row) {
            if (pixel != 0) {
                return false;
            }
        }
    }
    return true;
}

// Either the start-up message, or a blank title after which the menu comes and Esc ends the
// program; exit code 1 both ways.
TEST_P(ImageLibraryRobustness, GivesTheMessageOrABlankTitle) {
    GetParam().put_in_place();
    bool title_blank = false;
    bool menu_shown = false;
    headless.schedule(2500000, [&] { title_blank = page_blank(0); });
    headless.schedule(6000000, [&] {
        menu_shown = !page_blank(0);
        keyboard_ring_push(27, 1);
    });
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    int code = -1;
    try {
        shell::vorka_main();
    } catch (const ProgramExit& exit) {
        code = exit.code;
    }
    const std::string output = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 1);
    if (GetParam().message) {
        EXPECT_EQ(output, "Error opening VORKA.IMG image file.\n");
    } else {
        EXPECT_EQ(output, "");
        EXPECT_TRUE(title_blank);
        EXPECT_TRUE(menu_shown);
    }
    EXPECT_FALSE(headless.display_open());
}

INSTANTIATE_TEST_SUITE_P(Table, ImageLibraryRobustness, ::testing::ValuesIn(IMAGE_LIBRARY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
