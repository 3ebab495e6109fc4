// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-bot's thinking: one search of every reachable position of a five-cube block in a pit
// half filled at random, the turns of its shape already known (as after the first blocks of a
// run), and the same search on the game's own steps alone.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "shell/main_loop.h"
#include "state/blocks.h"
#include "state/pit.h"
#include "state/settings.h"
#include "tools/bot/placement_search.h"

namespace {

using namespace state;

HeadlessBackend headless;

// Depth 16, the lower eight layers each with 16 of 25 cells frozen at random; kind 13 at the entry.
void set_up_pit() {
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_active_page(1);
    init_shape_table();
    std::mt19937 random(16);
    for (int layer = 8; layer < 16; ++layer) {
        for (int placed = 0; placed < 16;) {
            int16_t& cell = pit_grid[random() % PIT_SIZE][random() % PIT_SIZE][layer];
            if (cell == CELL_EMPTY) {
                cell = CELL_FROZEN;
                ++placed;
            }
        }
    }
    build_block(13);
    block_pos = BLOCK_ENTRY_POS;
}

void BM_BotSearch(benchmark::State& state) {
    set_up_pit();
    const bot::PitCells pit = bot::frozen_pit();
    const bot::BlockCells start = bot::falling_block_cells();
    bot::best_placement(pit, start, bot::DEFAULT_WEIGHTS);  // the shape's turns become known
    for (auto _ : state) {
        benchmark::DoNotOptimize(bot::best_placement(pit, start, bot::DEFAULT_WEIGHTS));
    }
}
BENCHMARK(BM_BotSearch)->Unit(benchmark::kMicrosecond);

void BM_BotSearchOnGameSteps(benchmark::State& state) {
    set_up_pit();
    const bot::PitCells pit = bot::frozen_pit();
    const bot::BlockCells start = bot::falling_block_cells();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            bot::best_placement_on_game_steps(pit, start, bot::DEFAULT_WEIGHTS));
    }
}
BENCHMARK(BM_BotSearchOnGameSteps)->Unit(benchmark::kMillisecond);

}  // namespace
