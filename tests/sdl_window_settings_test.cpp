// SPDX-License-Identifier: GPL-2.0-or-later
// The window's settings file: read back as written, defaults when it is missing, damaged or
// unreadable, and a save that cannot be made leaves a line on standard error and no crash.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/sdl/port_setup.h"
#include "platform/sdl/window_settings.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class WindowSettingsFile : public ::testing::Test {
  protected:
    void write(const std::string& text) { std::ofstream(path) << text; }

    // Loads the file; what it said on standard error goes to `said`, whether it is to be kept
    // as it is to `kept`.
    WindowSettings load() {
        testing::internal::CaptureStderr();
        const LoadedSettings loaded = load_window_settings(path);
        said = testing::internal::GetCapturedStderr();
        kept = loaded.keep_file;
        return loaded.settings;
    }

    TempFolder folder;
    fs::path path = window_settings_path(folder.path() / "vorka");
    std::string said;
    bool kept = false;
};

TEST_F(WindowSettingsFile, WhatIsSavedIsLoadedAndTheFolderIsMade) {
    const WindowSettings cases[] = {
        {true, WindowSize{1000, 800}, ScaleMode::integer},
        {false, WindowSize{320, 240}, ScaleMode::smooth},
        {false, std::nullopt, ScaleMode::sharp},
    };
    for (const WindowSettings& settings : cases) {
        ASSERT_TRUE(save_window_settings(path, settings));
        EXPECT_EQ(load(), settings) << read_text(path);
        EXPECT_EQ(said, "");
    }
    EXPECT_EQ(read_text(path),
              "# Vorka's window, as it was when the game last ended.\nfullscreen=0\nscale=sharp\n");
    // Only the file itself is left: the temporary one was renamed over it.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(WindowSettingsFile, AMissingFileGivesTheDefaultsSilently) {
    EXPECT_EQ(load(), WindowSettings{});
    EXPECT_EQ(said, "");
}

TEST_F(WindowSettingsFile, AHandWrittenFileWithCommentsAndBlankLinesIsRead) {
    fs::create_directories(path.parent_path());
    for (const char* text : {"\n# mine\nscale=integer\n\nfullscreen=1\nwindow=800x600\n",
                             "# edited on Windows\r\nscale=integer\r\n\r\nfullscreen=1\r\n"
                             "window=800x600\r\n"}) {
        write(text);
        EXPECT_EQ(load(), (WindowSettings{true, WindowSize{800, 600}, ScaleMode::integer}));
        EXPECT_EQ(said, "");
        EXPECT_FALSE(kept);
    }
}

TEST_F(WindowSettingsFile, ADamagedFileIsIgnoredWithOneLineAndKept) {
    fs::create_directories(path.parent_path());
    const std::pair<const char*, int> cases[] = {
        {"fullscreen=1\nwindow=800x\n", 2},
        {"fullscreen=yes\n", 1},
        {"fullscreen=1\nscale=huge\n", 2},
        {"window=100x100\n", 1},
        {"colour=5\n", 1},
        {"fullscreen\n", 1},
        {"fullscreen = 1\n", 1},
        {"\x89PNG\r\n\x1a\n", 1},
    };
    for (const auto& [text, line] : cases) {
        write(text);
        EXPECT_EQ(load(), WindowSettings{}) << text;
        EXPECT_EQ(said, "vorka: " + path.string() + " is damaged at line " + std::to_string(line) +
                            "; using the default window settings and leaving the file as it is\n")
            << text;
        EXPECT_TRUE(kept) << text;
    }
}

TEST_F(WindowSettingsFile, AnUnreadableFileIsIgnoredWithOneLineAndKept) {
    fs::create_directories(path.parent_path());
    const std::pair<void (*)(const fs::path&), const char*> cases[] = {
        {[](const fs::path& at) { fs::create_directory(at); }, "it is a folder"},
        {[](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0644), 0); },
         "it is not a regular file"},
        {[](const fs::path& at) { fs::create_symlink("/dev/zero", at); },
         "it is not a regular file"},
        {[](const fs::path& at) { fs::create_symlink("nowhere", at); },
         "No such file or directory"},
        {[](const fs::path& at) { std::ofstream(at) << std::string(65537, '#'); },
         "it is 65537 bytes, more than the 65536 allowed"},
    };
    for (const auto& [put_in_place, why] : cases) {
        put_in_place(path);
        EXPECT_EQ(load(), WindowSettings{}) << why;
        EXPECT_EQ(said, "vorka: cannot read " + path.string() + ": " + why +
                            "; using the default window settings and leaving the file as it is\n");
        EXPECT_TRUE(kept) << why;
        fs::remove_all(path);
    }
}

TEST_F(WindowSettingsFile, ASaveThatCannotBeMadeSaysSoAndKeepsTheOldFile) {
    // A folder that cannot be written into, even by the superuser: a plain file stands in its
    // way, or the folder is one of the kernel's.
    std::ofstream(folder.path() / "plain") << "x";
    for (const fs::path& unwritable :
         {folder.path() / "plain" / "vorka" / "window.conf", fs::path("/proc/window.conf")}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(save_window_settings(unwritable, WindowSettings{}));
        const std::string line = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(line.starts_with("vorka: cannot save the window settings in " +
                                     unwritable.string() + ": "))
            << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
    // A save that fails half-way leaves the file it replaces whole, and no temporary file: here
    // no write succeeds (ulimit -f 0 with SIGXFSZ ignored).
    ASSERT_TRUE(save_window_settings(path, WindowSettings{true, std::nullopt, ScaleMode::smooth}));
    const std::string before = read_text(path);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit none = limit;
    none.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &none);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    EXPECT_FALSE(save_window_settings(path, WindowSettings{}));  // its line cannot be captured
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(read_text(path), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()),
              1);
}

// The window's settings at the end are saved over a file that was read, never over one that
// could not be: the port's setup then has no file to save into.
TEST_F(WindowSettingsFile, OnlyAFileThatWasReadIsSavedOver) {
    fs::create_directories(path.parent_path());
    setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    char program[] = "vorka";
    char* argv[] = {program, nullptr};
    for (const auto& [text, saved] :
         {std::pair{"scale=smooth\r\n", true}, std::pair{"scale=smooth\nmy own note\n", false}}) {
        write(text);
        testing::internal::CaptureStderr();
        const PortSetup setup = port_setup(1, argv);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(setup.settings_path.empty(), !saved) << text;
    }
    unsetenv("XDG_DATA_HOME");
}

TEST_F(WindowSettingsFile, ASaveWritesThroughNoLinkPlantedBeside) {
    fs::create_directories(path.parent_path());
    std::ofstream(folder.path() / "target") << "the player's own\n";
    fs::create_symlink(folder.path() / "target", path.string() + ".new");
    ASSERT_TRUE(save_window_settings(path, WindowSettings{}));
    EXPECT_EQ(read_text(folder.path() / "target"), "the player's own\n");
    EXPECT_EQ(load(), WindowSettings{});
}

}  // namespace
