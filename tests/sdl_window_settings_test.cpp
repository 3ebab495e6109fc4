// The window's settings file: read back as written, defaults when it is missing, damaged or
// unreadable, and a save that cannot be made leaves a line on standard error and no crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

    // Loads the file; what it said on standard error goes to `said`.
    WindowSettings load() {
        testing::internal::CaptureStderr();
        const WindowSettings settings = load_window_settings(path);
        said = testing::internal::GetCapturedStderr();
        return settings;
    }

    TempFolder folder;
    fs::path path = window_settings_path(folder.path() / "vorka");
    std::string said;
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
    write("\n# mine\nscale=integer\n\nfullscreen=1\nwindow=800x600\n");
    EXPECT_EQ(load(), (WindowSettings{true, WindowSize{800, 600}, ScaleMode::integer}));
    EXPECT_EQ(said, "");
}

TEST_F(WindowSettingsFile, ADamagedFileIsIgnoredWithOneLine) {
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
                            "; using the default window settings\n")
            << text;
    }
}

TEST_F(WindowSettingsFile, AnUnreadableFileIsIgnoredWithOneLine) {
    fs::create_directories(path);  // a folder where the file should be
    EXPECT_EQ(load(), WindowSettings{});
    EXPECT_EQ(said,
              "vorka: cannot read " + path.string() + "; using the default window settings\n");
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
    // A save that fails half-way leaves the file it replaces whole: here the temporary file
    // cannot be made, as a folder has its name.
    ASSERT_TRUE(save_window_settings(path, WindowSettings{true, std::nullopt, ScaleMode::smooth}));
    const std::string before = read_text(path);
    fs::create_directory(path.string() + ".new");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(save_window_settings(path, WindowSettings{}));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(read_text(path), before);
}

}  // namespace
