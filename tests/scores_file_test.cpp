// SPDX-License-Identifier: GPL-2.0-or-later
// The score file: its bytes, its default table, its open modes and its one error message.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "mechanics/scoring.h"
#include "platform/keyboard_ring.h"
#include "platform/kit.h"
#include "platform/screen_pages.h"
#include "scores/score_entry.h"
#include "scores/score_file.h"
#include "scores/score_file_error.h"
#include "scores/score_list.h"
#include "state/counters.h"
#include "tests/scores_fixture.h"

namespace {

using ScoreFile = ScoresTest;

// The tests put chosen bytes into vorka.dat in the fixture's temporary folder, run the score
// functions, and compare the bytes left on disk and the text drawn on the two pages. The helpers
// recognise the error line on page 0 and make the file refuse writing, even for root. Calls that
// wait for a key run on virtual time, so the key has to be scheduled before the call, or nothing
// would end the wait.
const char* const error_text = "Problem with score file VORKA.DAT";

bool error_shown() {
    return line_shows(0, 15, 18, error_text, 15);
}

// Sets or clears the immutable attribute, which keeps even root from writing the file.
bool set_immutable(const char* path, bool on) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    // The current flags are read first, so that only the immutable bit changes and the file's
    // other attributes survive. A file system without such flags fails here and the result is
    // false.
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// "vorka.dat" read-only for the life of the object: no write permission, and for root the
// immutable attribute as well.
class ReadOnlyScoreFile {
  public:
    ReadOnlyScoreFile() {
        // The mode has to change first, because chmod fails on an immutable file. Root ignores the
        // mode bits and needs the attribute; for other users the test on geteuid() skips it and
        // immutable_ stays false.
        chmod("vorka.dat", 0444);
        immutable_ = geteuid() == 0 && set_immutable("vorka.dat", true);
    }
    // An immutable file cannot be deleted, so the attribute has to go before the folder does. A
    // local object in a test body is destroyed before the fixture's members, which gives that
    // order.
    ~ReadOnlyScoreFile() {
        if (immutable_) {
            set_immutable("vorka.dat", false);
        }
    }
    ReadOnlyScoreFile(const ReadOnlyScoreFile&) = delete;
    ReadOnlyScoreFile& operator=(const ReadOnlyScoreFile&) = delete;

    static bool holds() {
        // Mode r+b asks for write access but neither creates nor truncates, so the probe leaves
        // the bytes alone. A missing file gives true as well, so the file has to exist beforehand.
        FILE* file = std::fopen("vorka.dat", "r+b");
        if (file != nullptr) {
            std::fclose(file);
        }
        return file == nullptr;
    }

  private:
    bool immutable_ = false;
};

TEST_F(ScoreFile, AMissingFileIsCreatedWithTheDefaultTableByEitherTest) {
    for (const char* mode : {"r+b", "rb"}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove("vorka.dat");
        EXPECT_TRUE(scores::ensure_score_file(mode));
        EXPECT_EQ(read_bytes(), default_file_bytes());
    }
}

TEST_F(ScoreFile, AnExistingFileIsLeftAsItIs) {
    // 104 bytes: three whole records (78), 22 bytes of the fourth, then a tail that fits no
    // record. Neither mode may repair or cut it.
    const std::string bytes = default_file_bytes().substr(0, 100) + "tail";
    write_bytes(bytes);
    for (const char* mode : {"r+b", "rb"}) {
        EXPECT_TRUE(scores::ensure_score_file(mode));
        EXPECT_EQ(read_bytes(), bytes);
    }
}

TEST_F(ScoreFile, RecordsAreReadFieldByFieldAndShortFilesGetDefaults) {
    const std::string first = record("ABCDEFGHIJK", -2, "12-25-2031X");
    const std::string second = record(std::string("ab\0xyzxyzxy", 11), 0x12345678,
                                      std::string("\0\1\2\3\4\5\6\7\10\11\12", 11));
    struct Case {
        size_t length;
        int whole_records;
    };
    // A record counts only when all its 26 bytes are there: 77 bytes hold two records and 25
    // ignored bytes, and 259 hold nine, the tenth being one byte short.
    const Case cases[] = {{0, 0}, {26, 1}, {52 + 25, 2}, {259, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::string bytes = first + second;
        // resize cuts the 52 bytes for the two shortest cases and pads with z for the others, so
        // at 259 places 2 to 8 are records of nothing but z.
        bytes.resize(c.length, 'z');
        write_bytes(bytes);
        const scores::ScoreTable table = scores::read_score_file();
        const std::string defaults = default_file_bytes();
        for (int place = 0; place < scores::SCORE_ENTRIES; ++place) {
            const std::string expected = place < c.whole_records ? bytes.substr(26 * place, 26)
                                                                 : defaults.substr(26 * place, 26);
            const scores::ScoreEntry& entry = table[place];
            EXPECT_EQ(std::string(entry.name, 11), expected.substr(0, 11)) << place;
            EXPECT_EQ(std::string(entry.date, 11), expected.substr(15, 11)) << place;
        }
        if (c.whole_records >= 2) {
            EXPECT_EQ(table[0].score, -2);
            EXPECT_EQ(table[1].score, 0x12345678);
        }
        EXPECT_EQ(table[9].score, 1);
    }
}

TEST_F(ScoreFile, ARewriteReplacesTheFirst260BytesInPlaceAndKeepsTheRest) {
    std::string tail;
    for (int i = 0; i < 300; ++i) {
        tail.push_back(static_cast<char>(i * 7));
    }
    write_bytes(default_file_bytes() + tail);
    struct stat before {};
    stat("vorka.dat", &before);
    state::score = 5000;
    type_later({{'a', 0x1E}, {'b', 0x30}, {13, 0x1C}});
    scores::after_game_scores();
    // Four records are swapped for four, so the table stays at 260 bytes: the new one at place 6,
    // then the old 1000, 100 and 10 one place lower; the entry with 1 drops out.
    std::string expected = default_file_bytes();
    // 5000 passes 1000, 100, 10 and 1 and stops below 10000.
    expected.replace(26 * 6, 26 * 4,
                     record(text_field("ab"), 5000, text_field(" 1- 1-2026")) +
                         default_file_bytes().substr(26 * 6, 26 * 3));
    const std::string bytes = read_bytes();
    EXPECT_EQ(bytes.size(), 260 + tail.size());
    EXPECT_EQ(bytes.substr(0, 260), expected);
    EXPECT_EQ(bytes.substr(260), tail);
    struct stat after {};
    stat("vorka.dat", &after);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, written in place
}

TEST_F(ScoreFile, AShortFileIsMadeWholeByTheNextEntry) {
    const std::string first = record(text_field("best"), 50, text_field(" 3- 4-1995"));
    // 33 bytes: one record and seven bytes that are too few for a second. The first score, 50, is
    // lower than the defaults below it, but the search upwards stops at 100 and never reaches it.
    write_bytes(first + "partial");
    state::score = 20;
    type_later({{13, 0x1C}});
    scores::after_game_scores();
    // Entries 1-9 come from the default table; 20 passes 10 and 1 and stops below 100.
    std::string expected = first + default_file_bytes().substr(26, 26 * 7) +
                           record(text_field(""), 20, text_field(" 1- 1-2026")) +
                           default_file_bytes().substr(26 * 8, 26);
    EXPECT_EQ(read_bytes(), expected);
}

TEST_F(ScoreFile, AReadOnlyFileListsButEveryGameGivesTheErrorAndLeavesItUnchanged) {
    const std::string bytes = record(text_field("keeper"), 777, text_field(" 7- 7-2007")) +
                              default_file_bytes().substr(26);
    write_bytes(bytes);
    ReadOnlyScoreFile read_only;
    if (!ReadOnlyScoreFile::holds()) {
        GTEST_SKIP() << "vorka.dat cannot be made read-only here (no immutable attribute for root)";
    }
    // The scores path only reads. (An error here would wait for a key that never comes.)
    EXPECT_TRUE(scores::ensure_score_file("rb"));
    scores::draw_score_list();
    EXPECT_TRUE(line_shows(1, 9, 18, " 1 keeper            777  7- 7-2007", 12));
    // After a game that would enter the table.
    state::score = 100000000;
    headless.schedule(headless.now_us() + 5000000, [] { keyboard_ring_push('y', 0); });
    scores::after_game_scores();
    EXPECT_TRUE(error_shown());
    EXPECT_FALSE(headless.events_pending());  // it waited for the key
    EXPECT_EQ(read_bytes(), bytes);
}

TEST_F(ScoreFile, NoFileInAFolderWhereNoneCanBeMadeGivesTheErrorAndNoEntry) {
    // A current directory that no longer exists: no file can be created there, not even by root.
    std::filesystem::remove(folder.path());
    state::score = 100000000;
    headless.schedule(headless.now_us() + 5000000, [] { keyboard_ring_push('y', 0); });
    scores::after_game_scores();
    EXPECT_TRUE(error_shown());
    EXPECT_FALSE(headless.events_pending());
    EXPECT_FALSE(std::filesystem::exists(folder.path()));

    // The first message is wiped from page 0, so that the next check can only pass on a newly
    // drawn one; page 1 is then made the drawing page again.
    gfx_set_active_page(0);
    gfx_erase();
    gfx_set_active_page(1);
    headless.schedule(headless.now_us() + 5000000, [] { keyboard_ring_push('y', 0); });
    EXPECT_FALSE(scores::ensure_score_file("rb"));
    EXPECT_TRUE(error_shown());
    EXPECT_FALSE(headless.events_pending());
}

TEST_F(ScoreFile, TheErrorClearsThePitOfTheShownPageAndWaitsForANewKey) {
    gfx_set_active_page(0);
    gfx_set_color(9);
    gfx_rect(0, 639, 0, 349);
    gfx_set_active_page(1);
    keyboard_ring_push('a', 0x1E);  // typed ahead: dropped
    headless.schedule(headless.now_us() + 3000000, [] { keyboard_ring_push('b', 0x30); });
    headless.schedule(headless.now_us() + 6000000, [] { keyboard_ring_push('c', 0x2E); });
    scores::show_score_file_error();
    // The wait ended at b, after three seconds: a had been dropped, and c was still to come. The
    // count of 0 shows that b was taken out of the ring.
    EXPECT_EQ(headless.now_us() / 1000000, 3);
    EXPECT_EQ(keyboard_ring_count(), 0);
    EXPECT_TRUE(error_shown());
    // The black area runs from (62, 4) to (517, 345), both included; the four points one pixel
    // outside keep colour 9.
    EXPECT_EQ(page_pixel(0, 62, 4), 0);
    EXPECT_EQ(page_pixel(0, 517, 345), 0);
    EXPECT_EQ(page_pixel(0, 61, 4), 9);
    EXPECT_EQ(page_pixel(0, 518, 345), 9);
    EXPECT_EQ(page_pixel(0, 62, 3), 9);
    EXPECT_EQ(page_pixel(0, 517, 346), 9);
    // Page 1 is drawn on again.
    gfx_set_color(5);
    gfx_point(0, 0);
    EXPECT_EQ(page_pixel(1, 0, 0), 5);
    EXPECT_EQ(page_pixel(0, 0, 0), 9);
}

}  // namespace
