// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/bot/bot_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/headless/headless_backend.h"

namespace bot {

// Turns the command line into a BotOptions, and a game's seed into the calendar it starts at.
// Except for help, each option takes the next argument as its value, so the parser walks the
// arguments in pairs, and a repeated option overrides the earlier one. Numeric values go through
// parse_number with a range for each option. Failure is reported only through the error string,
// with the options left partly filled, so a caller must check it before using them. Ranges in the
// usage text are written by hand and must change together with those in the parser.
const char* const BOT_USAGE =
    "usage: vorka-bot [options]\n"
    "Plays whole games of Vorka headless through a player's keys and writes each as a recording\n"
    "(a vorka-script) into the output folder. vorka.img must be in the current directory.\n"
    "  --speed N        starting speed level, 1 to 10 (1)\n"
    "  --skill N        skill level, 1 to 5 (1)\n"
    "  --depth N        pit depth, 16, 12 or 9 (16)\n"
    "  --quick-moves N  0 normal, 1 faster, 2 fastest (0)\n"
    "  --block-set N    0 small, 1 medium, 2 to 4 large 10%, 20%, 30% (1)\n"
    "  --sound N        1 on, 0 off (1)\n"
    "  --games N        games to play, 1 to 100000 (1)\n"
    "  --seed S         the calendar seed of the first game; game i has seed S + i (1)\n"
    "  --cap N          end a game with Esc once N cubes are used, 0 for never (5000)\n"
    "  --at-cap fill    at the cap, play on recklessly until the pit is full instead\n"
    "  --style S        steady (clears each layer at once) or stacking (several at once)\n"
    "  --out FOLDER     where the recordings go (.)\n"
    "  --help           print this and exit\n";

namespace {

// Leaves value untouched on failure. The first character must be a digit because strtol itself
// would accept leading spaces and a sign, so " 5", "+5" and an empty string are refused here.
bool parse_number(const char* text, long low, long high, long& value) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    // In "12x" the end pointer stops at the x, which refuses the whole text instead of taking 12.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace

// The seed is widened before multiplying, as the product soon passes 32 bits. At 1000000000, the
// largest seed the parser takes, the result is about 7.9e18 microseconds against an int64_t limit
// of about 9.2e18, so that limit has little room to grow.
int64_t calendar_for_seed(uint32_t seed) {
    // Calendars 7919 s (a prime) apart, half a second into their second, so that the blocks of
    // different seeds differ.
    return (HeadlessBackend::DEFAULT_CALENDAR_START + static_cast<int64_t>(seed) * 7919) * 1000000 +
           500000;
}

// Expects `error` to be empty on entry, since a non-empty string is taken as a failure.
BotOptions parse_bot_options(int argc, char** argv, std::string& error) {
    BotOptions options;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        // Checked before a value is asked for, as help has none; arguments after it are not read.
        if (std::strcmp(name, "--help") == 0 || std::strcmp(name, "-h") == 0) {
            options.help = true;
            return options;
        }
        if (i + 1 == argc) {
            error = std::string(name) + " needs a value";
            // A last word without the leading dashes cannot be an option short of its value, so it
            // is reported as unknown instead.
            if (std::strncmp(name, "--", 2) != 0) {
                error = std::string("unknown option '") + name + "'";
            }
            return options;
        }
        const char* value = argv[++i];
        if (std::strcmp(name, "--out") == 0) {
            if (*value == '\0') {
                error = "--out needs a folder";
            }
            options.out_folder = value;
            continue;
        }
        if (std::strcmp(name, "--style") == 0 || std::strcmp(name, "--at-cap") == 0) {
            // The third character tells the two options apart, s for --style and a for --at-cap,
            // so "--at-cap steady" falls through to the unknown value error.
            if (std::strcmp(value, "steady") == 0 && name[2] == 's') {
                options.style.weights = &DEFAULT_WEIGHTS;
            } else if (std::strcmp(value, "stacking") == 0 && name[2] == 's') {
                options.style.weights = &STACKING_WEIGHTS;
            } else if (std::strcmp(value, "fill") == 0 && name[2] == 'a') {
                options.style.fill_at_cap = true;
            } else if (std::strcmp(value, "esc") == 0 && name[2] == 'a') {
                options.style.fill_at_cap = false;
            } else {
                error = std::string(name) + ": unknown value '" + value + "'";
                return options;
            }
            continue;
        }
        long number = 0;
        // On failure this sets the error and returns false, which sends control on down the chain
        // of comparisons. No other name matches, and the last branch runs only with an empty
        // error, so the range message survives.
        const auto take = [&](long low, long high) {
            if (!parse_number(value, low, high, number)) {
                error = std::string(name) + " needs a whole number from " + std::to_string(low) +
                        " to " + std::to_string(high);
                return false;
            }
            return true;
        };
        BotSettings& s = options.settings;
        if (std::strcmp(name, "--speed") == 0 && take(1, 10)) {
            s.speed = static_cast<int>(number);
        } else if (std::strcmp(name, "--skill") == 0 && take(1, 5)) {
            s.skill = static_cast<int>(number);
        } else if (std::strcmp(name, "--depth") == 0 && take(9, 16)) {
            // The range alone would let 10, 11 and 13 to 15 through.
            if (number != 9 && number != 12 && number != 16) {
                error = "--depth is 16, 12 or 9";
            }
            s.depth = static_cast<int>(number);
        } else if (std::strcmp(name, "--quick-moves") == 0 && take(0, 2)) {
            s.quick_moves = static_cast<int>(number);
        } else if (std::strcmp(name, "--block-set") == 0 && take(0, 4)) {
            s.block_set = static_cast<int>(number);
        } else if (std::strcmp(name, "--sound") == 0 && take(0, 1)) {
            s.sound = number == 1;
        } else if (std::strcmp(name, "--games") == 0 && take(1, 100000)) {
            options.games = static_cast<int>(number);
        } else if (std::strcmp(name, "--seed") == 0 && take(0, 1000000000)) {
            options.seed = static_cast<uint32_t>(number);
        } else if (std::strcmp(name, "--cap") == 0 && take(0, 30000)) {
            options.cube_cap = static_cast<int>(number);
        } else if (error.empty()) {
            // Reached only when no name matched, since a known option with a bad value has already
            // set the error.
            error = std::string("unknown option '") + name + "'";
        }
        if (!error.empty()) {
            return options;
        }
    }
    return options;
}

}  // namespace bot
