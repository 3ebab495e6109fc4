// SPDX-License-Identifier: GPL-2.0-or-later
// The worst repaint of the pit area beside the cheapest whole-page operation, each carried out on
// the page (drawing waits in a list until the page is read).
#include <benchmark/benchmark.h>

#include "platform/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "platform/screen_pages.h"
#include "render/cube_painter.h"
#include "render/game_screen.h"
#include "shell/main_loop.h"
#include "state/pit.h"
#include "state/settings.h"

namespace {

HeadlessBackend headless;

void enter_game_mode() {
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_active_page(1);
}

// 16 layers of 24 cubes each: every layer as full as play leaves it, the centre column open.
void fill_busy_pit() {
    state::pit_depth = 16;
    for (int x = 0; x < state::PIT_SIZE; ++x) {
        for (int y = 0; y < state::PIT_SIZE; ++y) {
            for (int layer = 0; layer < state::PIT_LAYERS; ++layer) {
                state::pit_grid[x][y][layer] =
                    x == 2 && y == 2 ? state::CELL_EMPTY : state::CELL_FROZEN;
            }
        }
    }
}

void BM_RepaintBusyPit(benchmark::State& state) {
    enter_game_mode();
    fill_busy_pit();
    for (auto _ : state) {
        render::draw_game_screen();
        render::paint_cubes(render::PAINT_ALL);
        benchmark::DoNotOptimize(page_pixels(1)[0][0]);
    }
}
BENCHMARK(BM_RepaintBusyPit)->Unit(benchmark::kMicrosecond);

// The floor: one plain fill of a whole page.
void BM_ErasePage(benchmark::State& state) {
    enter_game_mode();
    for (auto _ : state) {
        gfx_erase();
        benchmark::DoNotOptimize(page_pixels(1)[0][0]);
    }
}
BENCHMARK(BM_ErasePage)->Unit(benchmark::kMicrosecond);

}  // namespace
