// vorka_soak [--games N] [--first-seed S]: whole games played by a random player, every guarantee
// checked after every step. A failure prints the seed and the keys that replay it.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/soak/soak_player.h"

namespace {

constexpr const char* USAGE =
    "usage: vorka_soak [--games N] [--first-seed S]\n"
    "Plays N whole games (250 unless told) with a random player, from seed S (0 unless told),\n"
    "checking every guarantee after every step; a failure prints its seed and keys.\n";

// A whole decimal number of at most 32 bits.
bool parse_count(const char* text, uint32_t& value) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) {
        return false;
    }
    value = static_cast<uint32_t>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint32_t games = 250;
    uint32_t first_seed = 0;
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        uint32_t* value = std::strcmp(argv[i], "--games") == 0        ? &games
                          : std::strcmp(argv[i], "--first-seed") == 0 ? &first_seed
                                                                      : nullptr;
        if (value == nullptr) {
            std::fprintf(stderr, "vorka_soak: unknown option '%s'\n%s", argv[i], USAGE);
            return 2;
        }
        if (i + 1 == argc || !parse_count(argv[i + 1], *value)) {
            std::fprintf(stderr, "vorka_soak: %s needs a whole number\n%s", argv[i], USAGE);
            return 2;
        }
    }
    unsigned failed = 0;
    long blocks = 0;
    for (uint32_t seed = first_seed; seed < first_seed + games; ++seed) {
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
        for (const PressedKey& key : player.keys()) {
            std::printf(" %.3f:%u:%u", static_cast<double>(key.at_us) / 1e6, key.character,
                        key.scan);
        }
        std::printf("\n");
    }
    std::printf("%ld blocks landed in %u games\n", blocks, games);
    std::printf("%u passed, %u failed\n", games - failed, failed);
    return failed == 0 ? 0 : 1;
}
