// SPDX-License-Identifier: GPL-2.0-or-later
// The window's settings kept between runs: full screen, the window's size and the scaling, in a
// small text file of "key=value" lines in the player's data folder. The game's own settings are
// never kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/sdl/picture_placement.h"

struct WindowSettings {
    bool full_screen = false;
    std::optional<WindowSize> window_size;  // empty: chosen for the desktop
    ScaleMode scale = ScaleMode::sharp;
    bool operator==(const WindowSettings&) const = default;
};

// ${XDG_DATA_HOME:-$HOME/.local/share}/vorka; empty when neither variable is set.
std::filesystem::path data_folder();

// The settings file in the data folder.
std::filesystem::path window_settings_path(const std::filesystem::path& folder);

struct LoadedSettings {
    WindowSettings settings;
    bool keep_file = false;  // the file could not be read or understood: never written over
};

// The settings in the file (lines end with LF or CR LF); defaults when it is missing. A file that
// cannot be read, is not a regular file, is over 64 KB or is damaged gives the defaults too, with
// one line on standard error, and is to be kept as it is.
LoadedSettings load_window_settings(const std::filesystem::path& path);

// Writes the whole file anew through a new temporary file of a unique name renamed over it,
// making the folder if needed; false, with one line on standard error, when it cannot.
bool save_window_settings(const std::filesystem::path& path, const WindowSettings& settings);

// The file's text for these settings.
std::string window_settings_text(const WindowSettings& settings);
