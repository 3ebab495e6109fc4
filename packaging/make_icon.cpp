// SPDX-License-Identifier: GPL-2.0-or-later
// vorka-make-icon SIZE FILE.png: the game's icon, the pit of the main menu with its winding cubes,
// drawn by the game's own code on the headless backend and scaled to SIZE x SIZE pixels.
//
// The pit with its rim, 458 x 344 pixels of a screen whose pixels are 48/35 times as tall as they
// are wide, is almost square as the player sees it, so it fills the square icon.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mechanics/layer_clearing.h"
#include "platform/default_palette.h"
#include "platform/headless/headless_backend.h"
#include "platform/kit.h"
#include "platform/kit_reset.h"
#include "platform/screen_pages.h"
#include "render/cube_painter.h"
#include "render/game_screen.h"
#include "screens/menu_pattern.h"
#include "shell/main_loop.h"

namespace {

constexpr int PIT_LEFT = 61;
constexpr int PIT_TOP = 3;
constexpr int PIT_WIDTH = 458;
constexpr int PIT_HEIGHT = 344;

// Page 1 as the main menu shows it, on the headless backend.
void draw_menu_pit(HeadlessBackend& headless) {
    install_backend(&headless);
    kit_reset();
    shell::reset_game_state();
    gfx_set_mode(GFX_MODE_EGA_16);
    gfx_set_active_page(1);
    screens::set_menu_pattern();
    mechanics::clear_full_layers();
    render::draw_game_screen();
    render::paint_cubes(render::PAINT_ALL);
}

// How much of the source pixel [pixel, pixel + 1) lies in [from, to).
double overlap(int pixel, double from, double to) {
    const double low = std::max<double>(pixel, from);
    const double high = std::min<double>(pixel + 1, to);
    return std::max(0.0, high - low);
}

// Rows of size x size RGBA pixels: each the mean colour of the page area it covers.
std::vector<uint8_t> scale_pit(int size) {
    const PagePixels& page = page_pixels(1);
    const double step_x = static_cast<double>(PIT_WIDTH) / size;
    const double step_y = static_cast<double>(PIT_HEIGHT) / size;
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int row = 0; row < size; ++row) {
        for (int col = 0; col < size; ++col) {
            const double x0 = col * step_x;
            const double y0 = row * step_y;
            double sum[3] = {};
            double weight = 0;
            for (int y = static_cast<int>(y0); y < y0 + step_y && y < PIT_HEIGHT; ++y) {
                const double wy = overlap(y, y0, y0 + step_y);
                for (int x = static_cast<int>(x0); x < x0 + step_x && x < PIT_WIDTH; ++x) {
                    const double w = wy * overlap(x, x0, x0 + step_x);
                    const PaletteColor& c = DEFAULT_PALETTE[page[PIT_TOP + y][PIT_LEFT + x]];
                    sum[0] += w * c.r;
                    sum[1] += w * c.g;
                    sum[2] += w * c.b;
                    weight += w;
                }
            }
            uint8_t* out = &rgba[(static_cast<size_t>(row) * size + col) * 4];
            for (int k = 0; k < 3; ++k) {
                out[k] = static_cast<uint8_t>(sum[k] / weight + 0.5);
            }
            out[3] = 255;
        }
    }
    return rgba;
}

// libpng's simplified writer: one call for a whole RGBA picture.
bool write_png(const std::string& path, int size, const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "usage: vorka-make-icon SIZE FILE.png (SIZE 16 to 1024)\n");
        return 2;
    }
    HeadlessBackend headless;
    draw_menu_pit(headless);
    if (!write_png(argv[2], size, scale_pit(size))) {
        std::fprintf(stderr, "vorka-make-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    install_backend(nullptr);
    return 0;
}
