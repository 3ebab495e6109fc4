// vorka_soak [--games N] [--first-seed S]: whole games played by a random player, every guarantee
// checked after every step. A failure prints the seed and the keys that replay it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/soak/soak_player.h"

int main(int argc, char** argv) {
    uint32_t games = 250;
    uint32_t first_seed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--games") == 0) {
            games = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--first-seed") == 0) {
            first_seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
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
