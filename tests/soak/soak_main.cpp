// SPDX-License-Identifier: GPL-2.0-or-later
// vorka_soak [--bot] [--games N] [--first-seed S] [--cap C]: whole games played by a random player,
// or by vorka-bot through the whole program, every guarantee checked after every step. A failure
// prints the seed and how to play it again.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/soak/bot_soak_player.h"
#include "tests/soak/soak_player.h"

namespace {

// Runs one whole game per seed, with the random player or, under --bot, with vorka-bot, and
// reports the games in which a guarantee broke. The options are read first and choose between the
// two loops. Each loop derives a game's settings from its seed and builds a new player for it, so
// a failed game can be run again from its seed alone, plus the cap for the bot. A player returns
// the first broken guarantee as text, and an empty text counts as a pass. The exit status is 0
// when every game passed, 1 when one failed and 2 for a bad option.
constexpr const char* USAGE =
    "usage: vorka_soak [--bot] [--games N] [--first-seed S] [--cap C]\n"
    "Plays N whole games (250 unless told) with a random player, from seed S (0 unless told),\n"
    "checking every guarantee after every step; a failure prints its seed and keys.\n"
    "With --bot, vorka-bot plays the whole program (vorka.img in the current directory) up to\n"
    "C cubes used (1000 unless told), and the late game's guarantees are checked too.\n";

// A whole decimal number of at most 32 bits.
bool parse_count(const char* text, uint32_t& value) {
    // strtoul would skip leading spaces and accept a sign, even turning -1 into a huge number, so
    // the first character must be a digit.
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    // strtoul reports overflow through errno but does not clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    // The end test refuses trailing text such as 12x. The UINT32_MAX test matters where unsigned
    // long has 64 bits. On any failure value is left as it was.
    if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) {
        return false;
    }
    value = static_cast<uint32_t>(parsed);
    return true;
}

}  // namespace

// The bot's games from first_seed on; 0 when every guarantee held.
int play_bot_games(uint32_t games, uint32_t first_seed, uint32_t cap) {
    unsigned failed = 0;
    long blocks = 0;
    int64_t clears[6] = {};
    int32_t best_score = 0;
    int highest_level = 0;
    for (uint32_t seed = first_seed; seed < first_seed + games; ++seed) {
        const BotSoakGame game = bot_game_for_seed(seed);
        BotSoakPlayer player(seed, game, static_cast<int>(cap));
        const std::string broken = player.play_checked();
        // The totals are taken before the result is looked at, so a game that broke a guarantee
        // adds its blocks, score and clears too.
        blocks += player.game().blocks;
        best_score = std::max(best_score, player.game().score);
        highest_level = std::max(highest_level, player.game().speed_level);
        // Entry 0 counts the landings that cleared nothing, so the sums start at 1.
        for (int n = 1; n <= 5; ++n) {
            clears[n] += player.guarantees().clears_of_size()[n];
        }
        if (broken.empty()) {
            continue;
        }
        ++failed;
        const bot::BotSettings& s = game.settings;
        // The cap is printed with the seed because it also shapes the game; the settings are there
        // for the reader and come back from the seed.
        std::printf(
            "bot seed %u (depth %d, quick moves %d, skill %d, block set %d, speed %d, sound %d):"
            " %s\n  again: vorka_soak --bot --games 1 --first-seed %u --cap %u\n",
            seed, s.depth, s.quick_moves, s.skill, s.block_set, s.speed, s.sound ? 1 : 0,
            broken.c_str(), seed, cap);
    }
    std::printf(
        "%ld blocks landed in %u bot games; clears of 1, 2, 3, 4, 5 layers: %lld %lld %lld "
        "%lld %lld\n",
        blocks, games, static_cast<long long>(clears[1]), static_cast<long long>(clears[2]),
        static_cast<long long>(clears[3]), static_cast<long long>(clears[4]),
        static_cast<long long>(clears[5]));
    std::printf("best score %d, highest speed level %d\n", best_score, highest_level);
    std::printf("%u passed, %u failed\n", games - failed, failed);
    return failed == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    uint32_t games = 250;
    uint32_t first_seed = 0;
    uint32_t cap = 1000;
    bool bot_games = false;
    // Steps by two because most options take a value; --bot has none and makes up for it below.
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--bot") == 0) {
            bot_games = true;
            // Undoes half of the step of two: with --bot at index 1, i drops to 0 and the loop
            // goes on at 2.
            --i;
            continue;
        }
        uint32_t* value = std::strcmp(argv[i], "--games") == 0        ? &games
                          : std::strcmp(argv[i], "--first-seed") == 0 ? &first_seed
                          : std::strcmp(argv[i], "--cap") == 0        ? &cap
                                                                      : nullptr;
        if (value == nullptr) {
            std::fprintf(stderr, "vorka_soak: unknown option '%s'\n%s", argv[i], USAGE);
            return 2;
        }
        // The first test catches an option at the end of the line, before argv[i + 1] would be
        // read as its value.
        if (i + 1 == argc || !parse_count(argv[i + 1], *value)) {
            std::fprintf(stderr, "vorka_soak: %s needs a whole number\n%s", argv[i], USAGE);
            return 2;
        }
    }
    if (bot_games) {
        return play_bot_games(games, first_seed, cap);
    }
    unsigned failed = 0;
    long blocks = 0;
    for (uint32_t seed = first_seed; seed < first_seed + games; ++seed) {
        // The settings and the player's random keys both come from the seed.
        const SoakSettings settings = settings_for_seed(seed);
        SoakPlayer player(seed);
        const std::string broken = player.play(settings);
        blocks += player.blocks();
        if (broken.empty()) {
            continue;
        }
        ++failed;
        std::printf(
            "seed %u (depth %d, quick moves %d, skill %d, block set %d, interval %d, sound %d):"
            " %s\n  replay: vorka_soak --games 1 --first-seed %u\n  keys:",
            seed, settings.pit_depth, settings.quick_moves, settings.skill_level,
            settings.block_set, settings.fall_interval, settings.sound_on, broken.c_str(), seed);
        // Each key is printed as seconds, character and scan code: a key with character 0 and scan
        // 77 pressed at 1250000 us gives 1.250:0:77.
        for (const PressedKey& key : player.keys()) {
            std::printf(" %.3f:%u:%u", static_cast<double>(key.at_us) / 1e6, key.key.character,
                        key.key.scan);
        }
        std::printf("\n");
    }
    std::printf("%ld blocks landed in %u games\n", blocks, games);
    std::printf("%u passed, %u failed\n", games - failed, failed);
    return failed == 0 ? 0 : 1;
}
