// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/options.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

// A whole number of decimal digits only, not above the limit.
std::optional<int> parse_dimension(std::string_view text, int limit) {
    // Five characters are enough for both limits in use, 16384 and 99999, and keep the value far
    // inside an int.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it cannot use, so the end is
    // compared too: "640px" would otherwise pass as 640.
    if (error != std::errc{} || end != text.data() + text.size() || value > limit) {
        return std::nullopt;
    }
    return value;
}

std::optional<WindowSize> parse_size(std::string_view text) {
    // Only the first "x" separates: "640x480x2" leaves "480x2" as the height, which
    // parse_dimension refuses.
    const size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = parse_dimension(text.substr(0, x), LARGEST_WINDOW.width);
    const auto height = parse_dimension(text.substr(x + 1), LARGEST_WINDOW.height);
    // The lower bounds also turn away a number with a minus sign, which from_chars reads.
    if (!width || !height || *width < SMALLEST_WINDOW.width || *height < SMALLEST_WINDOW.height) {
        return std::nullopt;
    }
    return WindowSize{*width, *height};
}

std::optional<ScaleMode> parse_scale(std::string_view text) {
    if (text == "sharp") {
        return ScaleMode::sharp;
    }
    if (text == "integer") {
        return ScaleMode::integer;
    }
    if (text == "smooth") {
        return ScaleMode::smooth;
    }
    return std::nullopt;
}

// Seconds with up to six decimals, from 0 to LATEST_PAUSE_SECONDS, in microseconds.
std::optional<int64_t> parse_moment(std::string_view text) {
    const size_t point = text.find('.');
    // Without a point, find gives npos and substr takes the whole text: "90" is 90 seconds with no
    // decimals.
    const std::string_view whole = text.substr(0, point);
    std::string decimals(point == std::string_view::npos ? "" : text.substr(point + 1));
    const auto seconds = parse_dimension(whole, LATEST_PAUSE_SECONDS);
    // The digits of the whole part are checked again because from_chars takes a minus: "-0.5"
    // would read as 0 seconds and pass as half a second. "12." is refused for its missing
    // decimals, and ".5" for its missing whole part.
    if (!seconds || whole.find_first_not_of("0123456789") != std::string_view::npos ||
        decimals.size() > 6 || decimals.find_first_not_of("0123456789") != std::string::npos ||
        (point != std::string_view::npos && decimals.empty())) {
        return std::nullopt;
    }
    // Zeros added on the right turn the decimals into microseconds: "12.5" has "5", which becomes
    // "500000", and the result is 12 * 1000000 + 500000 = 12500000.
    decimals.resize(6, '0');
    // The 64-bit factor widens the product: 99999 seconds are 99999000000 microseconds, too many
    // for a 32-bit int.
    return *seconds * int64_t{1000000} + std::stoi(decimals);
}

// This list and is_flag decide which names parse_options accepts. A new option with a value also
// needs its own branch there, since the last branch stores whatever reaches it as a path.
bool takes_value(std::string_view name) {
    return name == "--window" || name == "--scale" || name == "--record" || name == "--replay" ||
           name == "--pause-at";
}

bool is_flag(std::string_view name) {
    return name == "--help" || name == "-h" || name == "--version" || name == "--fullscreen" ||
           name == "--no-sound" || name == "--demo";
}

}  // namespace

// Walks the arguments once and stops at the first fault, so a bad argument wins over --help. An
// option given twice keeps its last value. Rules between options wait until the walk is over,
// which makes their order on the command line irrelevant.
std::variant<WindowOptions, OptionsError> parse_options(const std::vector<std::string>& arguments) {
    WindowOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string name = argument;
        std::optional<std::string> value;
        // Only the first "=" splits, so a path may contain others: "--record=a=b" has the value
        // "a=b".
        if (const size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (!takes_value(name) && !is_flag(name)) {
            return OptionsError{"unknown option '" + argument + "' (see vorka --help)"};
        }
        if (takes_value(name)) {
            // A value given after "=" skips the check below, so a file whose name begins with "--"
            // can still be named that way.
            if (!value) {
                // A value never looks like an option: "--record --fullscreen" lacks its file.
                if (i + 1 == arguments.size() || arguments[i + 1].starts_with("--")) {
                    return OptionsError{"option " + name + " needs a value"};
                }
                // The index moves on here so that the loop does not read the value as the next
                // option.
                value = arguments[++i];
            }
        } else if (value) {
            return OptionsError{"option " + name + " takes no value"};
        }

        // From here on value is set exactly when the name takes one, so the branches below
        // dereference it without asking.
        if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--version") {
            options.version = true;
        } else if (name == "--fullscreen") {
            options.full_screen = true;
        } else if (name == "--no-sound") {
            options.no_sound = true;
        } else if (name == "--demo") {
            options.demo = true;
        } else if (name == "--window") {
            options.window_size = parse_size(*value);
            // An empty window_size means that no size was asked for, so a failed parse has to end
            // here or it would pass unnoticed. The moment and the scale below follow the same
            // rule.
            if (!options.window_size) {
                return OptionsError{
                    "--window wants WIDTHxHEIGHT from 320x240 to 16384x16384, not '" + *value +
                    "'"};
            }
        } else if (name == "--pause-at") {
            options.pause_at_us = parse_moment(*value);
            if (!options.pause_at_us) {
                return OptionsError{"--pause-at wants seconds from 0 to " +
                                    std::to_string(LATEST_PAUSE_SECONDS) +
                                    ", with up to six decimals, not '" + *value + "'"};
            }
        } else if (name == "--scale") {
            options.scale = parse_scale(*value);
            if (!options.scale) {
                return OptionsError{"--scale wants sharp, integer or smooth, not '" + *value + "'"};
            }
        } else {
            // Only --record and --replay come this far. An empty path stands for an option not
            // given, so "--replay=" is refused instead of being ignored.
            if (value->empty()) {
                return OptionsError{"option " + name + " needs a value"};
            }
            (name == "--record" ? options.record_path : options.replay_path) = *value;
        }
    }
    // main looks at the demo first, so a replay file given beside it would never be opened.
    if (options.demo && !options.replay_path.empty()) {
        return OptionsError{"--demo is a replay of its own: it cannot go with --replay"};
    }
    // The test is whether a moment was given, not its value: --pause-at 0 needs a replay too.
    if (options.pause_at_us && !options.demo && options.replay_path.empty()) {
        return OptionsError{"--pause-at is a moment of a replay: it goes with --replay or --demo"};
    }
    return options;
}

std::string help_line(std::string_view option, std::string_view text) {
    std::string line = "  " + std::string(option);
    // At least two spaces must stay before the text. "  --window WxH" has 14 characters and gets
    // 10 spaces; "  --pause-at SECONDS" has 20, and 20 + 2 still fits in 24.
    if (line.size() + 2 > HELP_TEXT_COLUMN) {
        line += "\n";
        line.append(HELP_TEXT_COLUMN, ' ');
    } else {
        line.append(HELP_TEXT_COLUMN - line.size(), ' ');
    }
    return line + std::string(text) + "\n";
}

std::string usage_text() {
    // The scale modes are indented two columns past the other texts, so that they read as part of
    // --scale.
    const std::string scale_modes(HELP_TEXT_COLUMN + 2, ' ');
    return "Usage: vorka [OPTION]...\n"
           "The falling-block puzzle game in a 3D pit, in a window.\n"
           "\n" +
           help_line("--fullscreen", "start in full screen") +
           help_line("--window WxH", "start in a window of W x H pixels (from 320x240)") +
           help_line("--scale MODE", "how the picture fills the window:") + scale_modes +
           "sharp    whole-number enlargement, then smoothed (default)\n" + scale_modes +
           "integer  the largest whole multiple of 350 lines, with bars\n" + scale_modes +
           "smooth   plain linear scaling\n" + help_line("--no-sound", "play without sound") +
           help_line("--record FILE", "record the session as a vorka-script") +
           help_line("--replay FILE",
                     "replay a recorded session (a file, or its link to the page)") +
           help_line("--demo", "watch a game played by vorka-bot (a replay)") +
           help_line("--pause-at SECONDS", "open the replay paused at that moment of it") +
           help_line("--help", "show this help and exit") +
           help_line("--version", "show the version and exit") +
           "\n"
           "Full screen, the window's size and the scaling are kept between runs in\n"
           "${XDG_DATA_HOME:-$HOME/.local/share}/vorka/window.conf; options override them.\n"
           "F12 saves a screenshot in the screenshots folder beside it, and each session with a\n"
           "game is recorded in the replays folder there too. The best scores (vorka.dat) and\n"
           "the image library (vorka.img) are those of the current folder.\n";
}
