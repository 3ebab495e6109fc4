// SPDX-License-Identifier: GPL-2.0-or-later
// Recordings that say which build made them, and the stored recordings of every format, which
// must still replay to their recorded end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/program_version.h"
#include "platform/session_recorder.h"
#include "recording/script_parser.h"
#include "tests/support/script_tool.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The stored recordings of one kind: files (.vorka) or links to the page (.link).
std::vector<fs::path> stored_recordings(const char* extension = ".vorka") {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(fs::path(VORKA_TEST_DATA) / "recordings")) {
        if (entry.path().extension() == extension) {
            found.push_back(entry.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

class Recordings : public ::testing::Test {
  protected:
    void SetUp() override { fs::copy_file(VORKA_IMAGE_FILE, "vorka.img"); }

    TempFolder folder;
};

// Each in a fresh folder without a score file, as it was made: the program ends as recorded
// (exit 1) and its final state is the one the recording's expect line holds.
TEST_F(Recordings, EveryStoredRecordingReplaysToItsRecordedEnd) {
    const std::vector<fs::path> recordings = stored_recordings();
    ASSERT_FALSE(recordings.empty());
    for (const fs::path& path : recordings) {
        SCOPED_TRACE(path.filename().string());
        const std::string recording = read_file(path.string());
        ASSERT_NE(recording.find("\nexpect score="), std::string::npos) << "no final check";
        fs::remove("vorka.dat");
        const ToolRun replay = run_tool(recording);
        EXPECT_EQ(replay.exit_code, 1) << replay.output;
    }
}

// A link the page made of a stored recording: vorka-script plays it to the same end.
TEST_F(Recordings, EveryStoredLinkReplaysToItsRecordedEnd) {
    const std::vector<fs::path> links = stored_recordings(".link");
    ASSERT_FALSE(links.empty());
    for (const fs::path& path : links) {
        SCOPED_TRACE(path.filename().string());
        std::string link = read_file(path.string());
        link.erase(link.find_last_not_of('\n') + 1);
        fs::remove("vorka.dat");
        const ToolRun replay = run_tool_on(link);
        EXPECT_EQ(replay.exit_code, 1) << replay.output;
        EXPECT_EQ(replay.output, "");
    }
}

TEST_F(Recordings, TheHeadingNamesTheBuildAndTheFormatAndIsReadBack) {
    const std::string heading = recording_heading();
    EXPECT_EQ(heading, std::string("# vorka ") + program_version() + ", recording format " +
                           std::to_string(RECORDING_FORMAT_VERSION) +
                           ": replay with vorka-script or vorka --replay");
    const ParsedScript script = parse_script(heading + "\nwait 1\n");
    EXPECT_EQ(script.recorded_by, heading.substr(2, heading.find(':') - 2));
    // Only a heading on the first line, and only in its form.
    for (const char* text : {"wait 1\n# vorka 1.0, recording format 2: x\n",
                             "# vorka session: replay with vorka-script or vorka --replay\n",
                             "# vorka 1.0\x1b[2J, recording format 2: x\n"}) {
        EXPECT_EQ(parse_script(text).recorded_by, "") << text;
    }
}

// A replay that ends in another state names the build that made the recording when it is another
// one, since a change to the drawing or the pacing moves the final state.
TEST_F(Recordings, AReplayThatEndsElsewhereNamesBothBuilds) {
    const std::string keys =
        "clock 2026-03-04T05:06:07\nwait 7\nkey Esc\n"
        "expect score=1 pit=0000000000000000 page=0000000000000000 time=1\n";
    const ToolRun other = run_tool("# vorka 0.9+g0123456, recording format 2: replay\n" + keys);
    EXPECT_EQ(other.exit_code, 3) << other.output;
    EXPECT_NE(other.output.find("  recorded by vorka 0.9+g0123456, recording format 2; this is "
                                "vorka " +
                                std::string(program_version())),
              std::string::npos)
        << other.output;
    const ToolRun same = run_tool(recording_heading() + "\n" + keys);
    EXPECT_EQ(same.exit_code, 3) << same.output;
    EXPECT_EQ(same.output.find("recorded by"), std::string::npos) << same.output;
}

}  // namespace
