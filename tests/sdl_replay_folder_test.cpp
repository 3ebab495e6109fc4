// SPDX-License-Identifier: GPL-2.0-or-later
// The folder of the player's recordings: rotation as folder contents before and after, and new
// recordings created exclusively under the names of their second.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/replay_folder.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// n names of one day's seconds, oldest first: PREFIX-00-00-00.vorka, PREFIX-00-00-01.vorka, ...
std::vector<std::string> dated(const std::string& day, int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        char name[64];
        // The count runs through seconds and then minutes, so 75 gives T00-01-15. The leading
        // zeros make the order of the names the order of their times. The hour stays 00, which
        // leaves room for 3600 names a day.
        std::snprintf(name, sizeof name, "%sT00-%02d-%02d.vorka", day.c_str(), i / 60, i % 60);
        names.push_back(name);
    }
    return names;
}

// The first list is taken by value, so adding to a named list such as later leaves that list as it
// was for the other cases.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Links and folders are listed by their own names, like files. A set is used because a directory
// is read in no particular order.
std::set<std::string> folder_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// One folder before the rotation and what must be missing from it after. The current name is the
// running session's recording, which has to stay even when its date makes it the oldest.
struct RotationCase {
    const char* what;
    std::vector<std::string> files;  // regular files, before
    std::vector<std::string> links;  // symbolic links to ../outside.vorka, before
    std::vector<std::string> folders;
    std::string current;
    std::vector<std::string> gone;  // after: everything else stays
};

TEST(ReplayFolder, RotationKeepsTheCurrentSessionAndTouchesOnlyTheGamesOwnNames) {
    const std::string now = "2026-01-01T00-00-00.vorka";
    const std::vector<std::string> later = dated("2030-05-05", 20);
    const std::vector<std::string> earlier = dated("2025-05-05", 25);
    // Twenty recordings may stay. Twenty later ones and the current make 21, so one goes, and as
    // the current is spared it is the oldest of the others. In the third case 25 and the current
    // make 26, so six go; the player's six names do not count, among them the endings -1 and -02,
    // which are not the game's. In the fourth, 17 and five make 22, so two go. In the last, the
    // link and the folder are older than all the files but stay, and five of the 25 files go.
    const RotationCase cases[] = {
        {"under 20: nothing goes", dated("2025-05-05", 19), {}, {}, now, {}},
        {"a clock earlier than every kept name: the session's own file stays",
         later + std::vector<std::string>{now},
         {},
         {},
         now,
         {later[0]}},
        {"the oldest go first; the player's own names stay, before or after the dates",
         earlier + std::vector<std::string>{"0-keep-this.vorka", "!favourite.vorka",
                                            "zz-mine.vorka", "2026-01-01.vorka",
                                            "2026-01-01T00-00-00-1.vorka",
                                            "2026-01-01T00-00-00-02.vorka", now},
         {},
         {},
         now,
         {earlier.begin(), earlier.begin() + 6}},
        {"the same second's later sessions are newer",
         dated("2025-05-05", 17) + std::vector<std::string>{"2026-01-01T00-00-00-2.vorka",
                                                            "2026-01-01T00-00-00-10.vorka",
                                                            "2026-01-01T00-00-00-3.vorka", now,
                                                            "2026-01-01T00-00-00-11.vorka"},
         {},
         {},
         "2026-01-01T00-00-00-11.vorka",
         {"2025-05-05T00-00-00.vorka", "2025-05-05T00-00-01.vorka"}},
        {"links and folders of the game's names are neither deleted nor counted",
         earlier,
         {"2024-01-01T00-00-00.vorka"},
         {"2024-01-01T00-00-01.vorka"},
         earlier.back(),
         {earlier.begin(), earlier.begin() + 5}},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, so files left by one cannot change the count in the
        // next.
        TempFolder folder;
        // Lies beside the recordings' folder, as the target of the links; its text shows at the
        // end whether anything was done through a link.
        std::ofstream("outside.vorka") << "the player's own\n";
        fs::create_directory("replays");
        // Starts as everything put into the folder and then loses the names that should go.
        // Comparing the whole set catches a file deleted too many as well as one left behind.
        std::set<std::string> expected;
        for (const std::string& name : c.files) {
            std::ofstream("replays/" + name) << name << '\n';
            expected.insert(name);
        }
        for (const std::string& name : c.links) {
            // A link's relative target is resolved from the folder the link is in, so the ../
            // leads out of replays.
            fs::create_symlink("../outside.vorka", "replays/" + name);
            expected.insert(name);
        }
        for (const std::string& name : c.folders) {
            fs::create_directory("replays/" + name);
            expected.insert(name);
        }
        for (const std::string& name : c.gone) {
            expected.erase(name);
        }
        // The rotation is given an open folder and not a path. O_DIRECTORY makes the opening fail
        // if the name is anything but a folder.
        const int fd = ::open("replays", O_RDONLY | O_DIRECTORY);
        rotate_recordings(fd, c.current, 20);
        ::close(fd);
        EXPECT_EQ(folder_names("replays"), expected);
        std::ifstream outside("outside.vorka");
        std::string line;
        std::getline(outside, line);
        EXPECT_EQ(line, "the player's own");
    }
}

TEST(ReplayFolder, ANewRecordingNeverOpensAnExistingNameOrALink) {
    TempFolder folder;
    fs::create_directory("replays");
    std::ofstream("target") << "kept\n";
    const std::string stamp = "2026-02-03T04-05-06";
    // The second name for this second is taken by a link to a file that exists. Opening it in the
    // ordinary way would follow the link and write into target.
    fs::create_symlink("../target", "replays/" + stamp + "-2.vorka");
    const int fd = ::open("replays", O_RDONLY | O_DIRECTORY);
    std::vector<std::string> made;
    // Three recordings within the same second: the first gets the plain name, the second finds -2
    // taken and becomes -3, the third becomes -4.
    for (int i = 0; i < 3; ++i) {
        const NewRecording recording = create_recording(fd, stamp);
        ASSERT_GE(recording.fd, 0);
        // Something is really written, so a recording opened through the link would show in the
        // text of target below.
        ASSERT_EQ(::write(recording.fd, "x\n", 2), 2);
        ::close(recording.fd);
        made.push_back(recording.file_name);
    }
    ::close(fd);
    // The numbering starts at 2 and passes over a taken name without failing.
    EXPECT_EQ(made,
              (std::vector<std::string>{stamp + ".vorka", stamp + "-3.vorka", stamp + "-4.vorka"}));
    std::ifstream target("target");
    std::string line;
    std::getline(target, line);
    EXPECT_EQ(line, "kept");
}

}  // namespace
