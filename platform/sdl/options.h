// SPDX-License-Identifier: GPL-2.0-or-later
// The command line of vorka: the port's own options. The game itself takes no arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdl/picture_placement.h"

struct WindowOptions {
    bool help = false;
    bool version = false;
    std::optional<bool> full_screen;  // empty: as the settings file says
    std::optional<WindowSize> window_size;
    std::optional<ScaleMode> scale;
    bool no_sound = false;
    std::string record_path;  // empty when not asked for
    std::string replay_path;
    bool demo = false;                   // replay the demo game shipped with the program
    std::optional<int64_t> pause_at_us;  // the replay opens paused at this moment
    bool operator==(const WindowOptions&) const = default;
};

// One line for standard error, without the program's name or the line's end.
struct OptionsError {
    std::string message;
    bool operator==(const OptionsError&) const = default;
};

// The options of the arguments after the program's name. Each option that takes a value takes it
// as the next argument or after "=".
std::variant<WindowOptions, OptionsError> parse_options(const std::vector<std::string>& arguments);

// The text of --help.
std::string usage_text();

// One option of --help, its text from HELP_TEXT_COLUMN, or on a line of its own below the option
// when the option would leave fewer than two spaces before it.
constexpr size_t HELP_TEXT_COLUMN = 24;
std::string help_line(std::string_view option, std::string_view text);

// The smallest and largest window that --window accepts.
constexpr WindowSize SMALLEST_WINDOW{320, 240};
constexpr WindowSize LARGEST_WINDOW{16384, 16384};
// The latest moment of a replay that --pause-at takes, in seconds.
constexpr int64_t LATEST_PAUSE_SECONDS = 99999;
