// SPDX-License-Identifier: GPL-2.0-or-later
// What the port starts with: the command line's options over the settings kept from the last run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/options.h"
#include "platform/sdl/window_settings.h"

struct PortSetup {
    WindowSettings window;
    bool sound = true;
    std::filesystem::path settings_path;  // empty: nothing is kept
    std::filesystem::path screenshot_folder;
    std::filesystem::path replays_folder;  // beside the settings and the screenshots
    std::string record_path;             // empty: the session is recorded only into the data folder
    std::string replay_path;             // empty: the player plays
    bool demo = false;                   // the demo game is replayed
    std::optional<int64_t> pause_at_us;  // the replay opens paused at this moment
};

// The kept settings with the options' changes: an option says otherwise, a window size asks for
// a window.
WindowSettings merge_settings(const WindowSettings& kept, const WindowOptions& options);

// Reads the command line and the settings file. --help and --version print and end the program
// with 0; a fault of the command line is one line on standard error and exit code 2.
PortSetup port_setup(int argc, char** argv);
