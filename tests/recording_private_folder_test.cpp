// SPDX-License-Identifier: GPL-2.0-or-later
// The private folders that replays play in: one left behind by a program killed with kill -9 is
// removed by the next program that makes one of its kind (vorka-script here); one in use, one
// holding a file that is not a replay's, one of the WebAssembly build's and a link named like one
// are left as they are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "recording/private_folder.h"
#include "recording/recording_start.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* SCORE_FOLDER_PREFIX = "vorka-scores-";

// The script's folder is the current one; the temporary folder is beside it.
class PrivateFolders : public ::testing::Test {
  protected:
    PrivateFolders() : temporary_(folder_.path() / "tmp") {
        fs::create_directory(temporary_);
        fs::create_directory("here");
        fs::current_path("here");
        const char* before = std::getenv("TMPDIR");
        if (before != nullptr) {
            previous_tmpdir_ = before;
        }
        setenv("TMPDIR", temporary_.c_str(), 1);
    }
    ~PrivateFolders() override {
        if (previous_tmpdir_.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", previous_tmpdir_.c_str(), 1);
        }
    }

    // vorka-script on a recording that carries its score table, so that it plays on a private
    // copy of it.
    int run_script() {
        fs::copy_file(VORKA_IMAGE_FILE, "vorka.img", fs::copy_options::overwrite_existing);
        std::ofstream("game.vorka") << "clock 2026-03-04T05:06:07\nscores none\nwait 7\nkey Esc\n";
        const std::string command =
            std::string(VORKA_SCRIPT_TOOL) + " game.vorka > script.out 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The folders of the score files' prefix in the temporary folder.
    int score_folders() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(temporary_)) {
            count += entry.path().filename().string().starts_with(SCORE_FOLDER_PREFIX);
        }
        return count;
    }

    TempFolder folder_;
    fs::path temporary_;
    std::string previous_tmpdir_;
};

// The folder a child process made for a replay's score file, as it was when the child was killed
// by SIGKILL in the middle of its replay.
fs::path folder_of_a_killed_replay() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        RecordedStart start;
        start.scores = RecordedStart::Scores::table;
        start.score_bytes.assign(260, 'x');
        const PrivateFolder made = make_private_score_folder(start);
        if (write(pipe_fds[1], made.path.data(), made.path.size()) < 0) {
            _exit(1);
        }
        raise(SIGKILL);
    }
    close(pipe_fds[1]);
    std::string path;
    char buffer[256];
    for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
        path.append(buffer, static_cast<size_t>(got));
    }
    close(pipe_fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    return path;
}

}  // namespace

TEST_F(PrivateFolders, OneLeftByAKilledReplayIsRemovedByTheNextRun) {
    const fs::path left = folder_of_a_killed_replay();
    ASSERT_FALSE(left.empty());
    ASSERT_TRUE(fs::exists(left / "vorka.dat"));
    EXPECT_EQ(run_script(), 1);
    EXPECT_FALSE(fs::exists(left));
    // Nor does the run leave its own behind.
    EXPECT_EQ(score_folders(), 0);
}

TEST_F(PrivateFolders, TheRunLeavesWhatIsNotAStaleReplaysOwn) {
    // In use: a program holds its lock.
    const fs::path in_use = temporary_ / "vorka-scores-inuse1";
    fs::create_directory(in_use);
    std::ofstream(in_use / "vorka.dat") << "in use";
    const int lock = open(in_use.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // Stale, but holding a file that no replay makes.
    const fs::path foreign = temporary_ / "vorka-scores-other1";
    fs::create_directory(foreign);
    std::ofstream(foreign / "notes.txt") << "somebody's";
    // One of the WebAssembly build's, whose locks only pretend: its shape is not a replay's own.
    const fs::path unlocked = temporary_ / "vorka-scores-unlocked-abc123";
    fs::create_directory(unlocked);
    std::ofstream(unlocked / "vorka.dat") << "in use by the WebAssembly build";
    // A link named like one, to a folder of the player's.
    fs::create_directory(folder_.path() / "mine");
    std::ofstream(folder_.path() / "mine" / "vorka.dat") << "the player's";
    fs::create_directory_symlink(folder_.path() / "mine", temporary_ / "vorka-scores-link01");

    run_script();
    close(lock);
    EXPECT_TRUE(fs::exists(in_use / "vorka.dat"));
    EXPECT_TRUE(fs::exists(foreign / "notes.txt"));
    EXPECT_TRUE(fs::exists(unlocked / "vorka.dat"));
    EXPECT_TRUE(fs::exists(folder_.path() / "mine" / "vorka.dat"));
    EXPECT_EQ(score_folders(), 4);
}
