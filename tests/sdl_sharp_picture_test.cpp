// SPDX-License-Identifier: GPL-2.0-or-later
// The window's one-pass picture against SDL's own software renderer drawing the same page through
// the textures the window uses on a GPU: the page texture enlarged into a target texture with
// nearest-neighbour, then smoothed linearly into the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/default_palette.h"
#include "platform/sdl/sharp_picture.h"

namespace {

// Holds the one-pass drawing to SDL's result pixel for pixel. A noisy page is placed for several
// window sizes and scale modes, then drawn both by draw_sharp_picture and by an SDL software
// renderer, and the two pictures must be equal. The second test sets the drawing against itself:
// redrawing the changed rows over an old picture must give what a full drawing of the new page
// gives. The constant caps the prescale handed to both sides alike, so the cap cannot make them
// differ.
constexpr int LARGEST_PRESCALE = 6;

// Every colour beside every other, in rows and columns of changing lengths.
const PagePixels& busy_page() {
    // Static, so it starts as zeros and the returned reference stays good. Another call gives the
    // same page: the seed starts over, and a cell of column 0 that draws no new colour keeps its
    // own 0.
    static PagePixels page;
    uint32_t seed = 12345;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            seed = seed * 1103515245 + 12345;
            // About one cell in three takes a new colour from bits 20 to 23 of the seed; the
            // others copy the cell to their left, which makes the runs. In column 0 the max stops
            // a read before the row.
            page[y][x] = (seed >> 16) % 3 == 0 ? static_cast<uint8_t>((seed >> 20) & 15)
                                               : page[y][std::max(x - 1, 0)];
        }
    }
    return page;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The window's pixels as SDL's software renderer draws them, into a surface of the format an X
// window of depth 24 has.
Surface drawn_by_sdl(const PagePixels& page, const PicturePlacement& place, int prescale_x,
                     int prescale_y, int width, int height) {
    Surface window(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(window.get());
    SDL_Texture* page_texture = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, GFX_WIDTH, GFX_HEIGHT);
    SDL_SetTextureScaleMode(page_texture, SDL_ScaleModeNearest);
    std::vector<uint32_t> texels;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            texels.push_back(argb(DEFAULT_PALETTE[page[y][x] & 15]));
        }
    }
    SDL_UpdateTexture(page_texture, nullptr, texels.data(), GFX_WIDTH * 4);
    SDL_Texture* scaled =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          GFX_WIDTH * prescale_x, GFX_HEIGHT * prescale_y);
    SDL_SetTextureScaleMode(scaled, SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    // Null rectangles stretch the whole page over the whole target, so a page pixel becomes a
    // block of prescale_x by prescale_y equal texels.
    SDL_SetRenderTarget(renderer, scaled);
    SDL_RenderCopy(renderer, page_texture, nullptr, nullptr);
    // The clear acts on the current target, so the window must be the target again for its bars to
    // turn black.
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderClear(renderer);
    const SDL_Rect target{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(renderer, scaled, nullptr, &target);
    // SDL may queue its drawing; presenting carries it out, so the surface holds the picture
    // before it is returned.
    SDL_RenderPresent(renderer);
    // Destroying the renderer frees its textures too, so they have to go first.
    SDL_DestroyTexture(scaled);
    SDL_DestroyTexture(page_texture);
    SDL_DestroyRenderer(renderer);
    return window;
}

TEST(SharpPicture, EveryPixelIsTheOneSdlsSoftwareRendererDraws) {
    struct Case {
        int width, height;
        ScaleMode mode;
    };
    const Case cases[] = {
        {640, 480, ScaleMode::sharp},   {800, 600, ScaleMode::sharp},
        {1280, 960, ScaleMode::sharp},  {1920, 1080, ScaleMode::sharp},
        {333, 251, ScaleMode::sharp},   {1000, 1300, ScaleMode::sharp},
        {4000, 2400, ScaleMode::sharp}, {1024, 768, ScaleMode::integer},
        {1024, 768, ScaleMode::smooth},
    };
    const PagePixels& page = busy_page();
    for (const Case& c : cases) {
        const PicturePlacement place = place_picture(c.width, c.height, c.mode);
        const int prescale_x = std::min(place.prescale_x, LARGEST_PRESCALE);
        const int prescale_y = std::min(place.prescale_y, LARGEST_PRESCALE);
        const Surface expected =
            drawn_by_sdl(page, place, prescale_x, prescale_y, c.width, c.height);
        ASSERT_NE(expected, nullptr) << SDL_GetError();
        const int pitch = c.width * 4 + 12;  // rows apart by more than their pixels
        // The filler's top byte is 0x12 where the comparison wants 0xFF, so a pixel that is never
        // written counts as wrong.
        std::vector<uint32_t> drawn(static_cast<size_t>(pitch / 4) * c.height, 0x12345678u);
        draw_sharp_picture(page, place, prescale_x, prescale_y, drawn.data(), pitch, c.width,
                           c.height);
        int wrong = 0;
        std::string first_wrong;
        for (int y = 0; y < c.height; ++y) {
            const auto* sdl_row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch);
            for (int x = 0; x < c.width; ++x) {
                const uint32_t ours = drawn[static_cast<size_t>(y) * (pitch / 4) + x];
                // SDL's surface format leaves the top byte unused; setting it makes the value
                // comparable with an opaque pixel.
                if (ours != (0xFF000000u | sdl_row[x])) {
                    if (wrong++ == 0) {
                        first_wrong = std::to_string(x) + "," + std::to_string(y);
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << "x" << c.height << " mode " << static_cast<int>(c.mode)
                            << ", first at " << first_wrong;
    }
}

TEST(SharpPicture, ADrawingOfTheChangedRowsLeavesTheWholeDrawingOfTheNewPage) {
    constexpr int WIDTH = 1000;  // the picture letter-boxed, its rows mixed both ways
    constexpr int HEIGHT = 600;
    static PagePixels before;
    static PagePixels after;
    std::memcpy(before, busy_page(), sizeof(PagePixels));
    std::memcpy(after, before, sizeof(PagePixels));
    ChangedRows changed{};
    for (const int y : {0, 101, 102, 103, 250, GFX_HEIGHT - 1}) {
        // Colours run from 1 to 15: rows 101, 102 and 103 get 12, 13 and 14, so neighbours differ
        // and a mix of the wrong rows would show.
        std::fill_n(after[y], GFX_WIDTH, static_cast<uint8_t>(y % 15 + 1));
        changed[static_cast<size_t>(y)] = true;
    }
    const PicturePlacement place = place_picture(WIDTH, HEIGHT);
    std::vector<uint32_t> redrawn(static_cast<size_t>(WIDTH) * HEIGHT);
    std::vector<uint32_t> whole(redrawn.size());
    // The buffer has to hold the complete old picture first, because the next call draws only what
    // the changed rows touch.
    draw_sharp_picture(before, place, place.prescale_x, place.prescale_y, redrawn.data(), WIDTH * 4,
                       WIDTH, HEIGHT);
    const std::vector<RowSpan> spans =
        draw_sharp_picture(after, place, place.prescale_x, place.prescale_y, redrawn.data(),
                           WIDTH * 4, WIDTH, HEIGHT, &changed);
    EXPECT_EQ(draw_sharp_picture(after, place, place.prescale_x, place.prescale_y, whole.data(),
                                 WIDTH * 4, WIDTH, HEIGHT),
              (std::vector<RowSpan>{{0, HEIGHT}}));
    EXPECT_EQ(redrawn, whole);
    // Six page rows of 350 are under 2% of the picture. The limit of a tenth leaves room for
    // window lines that mix a changed row with its neighbour, yet fails if much more is redrawn.
    int rows = 0;
    for (const RowSpan& span : spans) {
        rows += span.count;
        EXPECT_GE(span.first, place.y);
        EXPECT_LE(span.first + span.count, place.y + place.height);
    }
    EXPECT_EQ(spans.size(), 4u);  // the first and last rows, the three together, the one alone
    EXPECT_LT(rows, place.height / 10);
}

}  // namespace
