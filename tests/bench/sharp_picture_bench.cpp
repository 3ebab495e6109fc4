// SPDX-License-Identifier: GPL-2.0-or-later
// The window's picture drawn in one pass from a busy page, at the default window size and at a
// full screen of 1920 x 1080.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/sharp_picture.h"

namespace {

void BM_SharpPicture(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    static PagePixels page;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            page[y][x] = static_cast<uint8_t>((x / 7 + y / 5) & 15);
        }
    }
    const PicturePlacement place = place_picture(width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (auto _ : state) {
        draw_sharp_picture(page, place, place.prescale_x, place.prescale_y, pixels.data(),
                           width * 4, width, height);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SharpPicture)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
