// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-bot's command line.
#pragma once

#include <cstdint>
#include <string>

#include "tools/bot/bot_player.h"

namespace bot {

struct BotOptions {
    BotSettings settings;
    int games = 1;
    uint32_t seed = 1;  // game i's calendar comes from seed + i
    int cube_cap = 5000;
    BotStyle style;
    std::string out_folder = ".";
    bool help = false;
};

extern const char* const BOT_USAGE;

// The options, or an error message in `error`.
BotOptions parse_bot_options(int argc, char** argv, std::string& error);

// The calendar at start-up of the game with this seed, in microseconds.
int64_t calendar_for_seed(uint32_t seed);

}  // namespace bot
