// SPDX-License-Identifier: GPL-2.0-or-later
// The real CPU cost of a dissolve, and of a whole game played by the soak's random player.
#include <benchmark/benchmark.h>

#include "platform/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "platform/screen_pages.h"
#include "shell/main_loop.h"
#include "tests/soak/soak_player.h"

namespace {

void BM_FadeIn(benchmark::State& state) {
    HeadlessBackend headless;
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_hidden_page(1);
    gfx_set_active_page(1);
    gfx_set_color(9);
    gfx_rect(0, 639, 0, 349);
    for (auto _ : state) {
        gfx_fade_in(2);
        benchmark::DoNotOptimize(page_pixel(0, 0, 0));
    }
    install_backend(nullptr);
}
BENCHMARK(BM_FadeIn)->Unit(benchmark::kMicrosecond);

// One game from the set-up to the game over: 16 layers, NORMAL frames, skill 1, speed level 10.
void BM_WholeHeadlessGame(benchmark::State& state) {
    long blocks = 0;
    for (auto _ : state) {
        SoakPlayer player(0);
        const std::string broken = player.play(settings_for_seed(0));
        blocks += player.blocks();
        benchmark::DoNotOptimize(broken);
    }
    state.counters["blocks"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeHeadlessGame)->Unit(benchmark::kMillisecond);

}  // namespace
