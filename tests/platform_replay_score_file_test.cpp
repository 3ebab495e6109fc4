// SPDX-License-Identifier: GPL-2.0-or-later
// The score file a replay started with, put back for each start again of the replay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/front_end/replay_score_file.h"
#include "support/temp_folder.h"

namespace {

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// An unopened file gives nullopt and an empty one gives an empty string, so the cases below can
// tell a missing score file from one of no bytes.
std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream bytes;
    // With an empty file this insertion sets the fail bit of bytes, but str() still returns the
    // empty string, which is the wanted answer.
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST(KeptScoreFile, PutsBackTheTableOrItsAbsenceWhateverTheReplayWrote) {
    const std::string table(260, '\x07');
    const struct {
        const char* name;
        std::optional<std::string> at_start;
    } cases[] = {
        {"a table", table},
        {"no file", std::nullopt},
        {"an empty file", std::string()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const TempFolder folder;
        if (test.at_start) {
            write_file("vorka.dat", *test.at_start);
        }
        // Made after the starting file is written and before the first overwrite, since put_back()
        // must restore the state of this moment.
        const KeptScoreFile kept("vorka.dat");
        // Two rounds, because one kept copy must serve every start again: the first put_back() may
        // not use it up.
        for (int run = 0; run < 2; ++run) {
            write_file("vorka.dat", std::string(260, 'x'));  // a name entered in the replay
            ASSERT_TRUE(kept.put_back());
            EXPECT_EQ(read_file("vorka.dat"), test.at_start);
        }
    }
}

TEST(KeptScoreFile, AFileThatCannotBeKeptIsLeftAsItIs) {
    const TempFolder folder;
    // One byte over the limit, the smallest size that must be refused; the folder below is refused
    // for not being a plain file.
    write_file("vorka.dat", std::string(KeptScoreFile::MAX_BYTES + 1, 'a'));
    std::filesystem::create_directory("folder.dat");
    for (const char* path : {"vorka.dat", "folder.dat"}) {
        const KeptScoreFile kept(path);
        EXPECT_FALSE(kept.put_back()) << path;
    }
    EXPECT_EQ(read_file("vorka.dat")->size(), KeptScoreFile::MAX_BYTES + 1);
    EXPECT_TRUE(std::filesystem::is_directory("folder.dat"));
}
