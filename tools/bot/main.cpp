// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-bot: whole games played headless by a strong player, each written as a recording.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/bot/bot_options.h"
#include "tools/bot/bot_player.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder of our own holding a copy of vorka.img: each game starts there without a score
// file, as its recording expects when it is replayed.
bool enter_work_folder(fs::path& folder) {
    std::error_code error;
    const fs::path from = fs::current_path(error);
    // mkdtemp writes the name it picks over the six X characters, so the pattern has to be a
    // string of our own that can be changed.
    std::string pattern = (fs::temp_directory_path(error) / "vorka-bot-XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
        return false;
    }
    folder = pattern;
    fs::copy_file(from / "vorka.img", folder / "vorka.img", error);
    if (!error) {
        // From here on a relative path means a place in the work folder, which is why main makes
        // its output folder absolute before calling this.
        fs::current_path(folder, error);
    }
    return !error;
}

bool write_file(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // The flush comes before the test so that a write still held in the buffer can fail here; a
    // file that could not be opened gives false as well.
    return static_cast<bool>(out.flush());
}

// Sorts its own copy, so the caller's order stays. The list must not be empty, and an even count
// gives the upper of the two middle values: 3, 9, 5, 7 gives 7.
template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

// Returns 0 after a full run or the help text, 2 when the run cannot be set up, and 1 when a
// recording cannot be written.
int main(int argc, char** argv) {
    std::string error;
    const bot::BotOptions options = bot::parse_bot_options(argc, argv, error);
    if (!error.empty()) {
        std::fprintf(stderr, "vorka-bot: %s\n%s", error.c_str(), bot::BOT_USAGE);
        return 2;
    }
    if (options.help) {
        std::fputs(bot::BOT_USAGE, stdout);
        return 0;
    }
    if (!fs::exists("vorka.img")) {
        std::fputs("vorka-bot: vorka.img is not in the current directory\n", stderr);
        return 2;
    }
    std::error_code fs_error;
    const fs::path out = fs::absolute(options.out_folder, fs_error);
    fs::create_directories(out, fs_error);
    if (fs_error || !fs::is_directory(out)) {
        std::fprintf(stderr, "vorka-bot: cannot make the folder %s\n", options.out_folder.c_str());
        return 2;
    }
    const fs::path started_in = fs::current_path();
    fs::path work;
    if (!enter_work_folder(work)) {
        std::fputs("vorka-bot: cannot make a work folder with a copy of vorka.img\n", stderr);
        return 2;
    }
    int status = 0;
    std::vector<int> layers;
    std::vector<int> levels;
    double think_total = 0;
    double think_max = 0;
    long searches = 0;
    for (int game = 0; game < options.games; ++game) {
        // Seeds follow one another and name the files: seed 7 with three games writes bot-7.vorka,
        // bot-8.vorka and bot-9.vorka.
        const uint32_t seed = options.seed + static_cast<uint32_t>(game);
        // The games share one work folder, so this file goes before each player is made; its
        // absence is not an error.
        fs::remove("vorka.dat", fs_error);
        bot::BotPlayer player(options.settings, bot::calendar_for_seed(seed), options.cube_cap,
                              options.style);
        const bot::GameResult result = player.play();
        const std::string name = "bot-" + std::to_string(seed) + ".vorka";
        if (!write_file(out / name, result.recording)) {
            std::fprintf(stderr, "vorka-bot: cannot write %s\n", (out / name).c_str());
            status = 1;
            // Leaves the loop rather than main, so the games already written are still summed up
            // and the work folder is still removed.
            break;
        }
        layers.push_back(result.layers_cleared);
        levels.push_back(result.speed_level);
        // Sums over the games, divided by the searches only at the end: a long game weighs more in
        // the mean than a short one.
        think_total += result.think_us_total;
        think_max = std::max(think_max, result.think_us_max);
        searches += result.searches;
        std::printf(
            "%s: score %d, %d cubes in %d blocks%s, %d layers (1: %d, 2: %d, 3: %d, 4: %d, 5: %d),"
            " speed level %d, %d plans remade, %d slow, %.0f positions and %.0f us a search (most "
            "%.0f)\n",
            name.c_str(), result.score, result.cubes_used, result.blocks,
            result.capped ? " (capped)" : "", result.layers_cleared, result.clears_of_size[1],
            result.clears_of_size[2], result.clears_of_size[3], result.clears_of_size[4],
            result.clears_of_size[5], result.speed_level, result.replans, result.slow_searches,
            result.searches > 0 ? static_cast<double>(result.positions_searched) / result.searches
                                : 0.0,
            result.searches > 0 ? result.think_us_total / result.searches : 0.0,
            result.think_us_max);
        // Shows each game's line as it ends, even when the output goes to a pipe or file.
        std::fflush(stdout);
    }
    // Without a finished game there is no median to take.
    if (!layers.empty()) {
        std::printf(
            "%zu games: median %d layers, median speed level %d, think %.0f us a block "
            "(most %.0f)\n",
            layers.size(), median(layers), median(levels),
            searches > 0 ? think_total / static_cast<double>(searches) : 0.0, think_max);
    }
    // Steps out of the work folder before deleting it; a failure here leaves the status as it was.
    fs::current_path(started_in, fs_error);
    fs::remove_all(work, fs_error);
    return status;
}
