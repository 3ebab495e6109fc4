// SPDX-License-Identifier: GPL-2.0-or-later
// Video mode, page selection, erase, dissolve, page copy and rectangle transfer.
#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/gfx.h"
#include "platform/kit_state/pending_pages.h"
#include "platform/kit_state/video_state.h"
#include "platform/pacing.h"
#include "platform/session_recorder.h"

namespace {

constexpr int FADE_UNITS_PER_ROW = GFX_WIDTH / 8;
constexpr int FADE_UNITS = FADE_UNITS_PER_ROW * GFX_HEIGHT;  // 28000
constexpr int FADE_BATCH = 140;  // units drawn between two looks at the clock

// Port: the dissolve's order of units is ours: a maximal-length 15-bit Galois LFSR runs through
// 1..32767 once each, and the values above the unit count are skipped, so every unit is visited
// exactly once, always in the same order.
int next_fade_state(int state) {
    int lsb = state & 1;
    state >>= 1;
    if (lsb != 0) {
        state ^= 0x6000;  // taps 15 and 14
    }
    return state;
}

void reset_pages_for_mode() {
    video.active_page = 0;
    video.visual_page = 0;
    video.hidden_page = 0;
    pages_reset();
    ++video.visual_version;
}

}  // namespace

int16_t gfx_get_mode() {
    return video.mode;
}

int16_t gfx_test_mode(int16_t mode, int16_t pages) {
    if (mode == GFX_MODE_TEXT) {
        return 1;
    }
    if (mode != GFX_MODE_EGA_16 || pages < 1 || pages > GFX_PAGES) {
        return 0;
    }
    return backend().display_available() ? 1 : 0;
}

void gfx_set_mode(int16_t mode) {
    if (mode == GFX_MODE_EGA_16 && video.mode != GFX_MODE_EGA_16) {
        backend().open_display();
    } else if (mode != GFX_MODE_EGA_16 && video.mode == GFX_MODE_EGA_16) {
        recording_keep_picture();
        backend().close_display();
    }
    video.mode = mode;
    reset_pages_for_mode();
}

void gfx_reset() {
    // The text screen is the terminal the program was started from; nothing is drawn there.
}

void gfx_set_active_page(int16_t page) {
    video.active_page = page;
}

void gfx_set_visual_page(int16_t page) {
    video.visual_page = page;
    ++video.visual_version;
}

void gfx_set_hidden_page(int16_t page) {
    video.hidden_page = page;
}

void gfx_erase() {
    page_erase(video.active_page);
    video_touch_active();
    pacing_spend(pacing::CALL_US + pacing::FILL_US_PER_PIXEL * GFX_WIDTH * GFX_HEIGHT);
}

void gfx_fade_in(int16_t delay) {
    const PagePixels& from = page_for_reading(video.hidden_page);
    PagePixels& to = page_for_writing(video.visual_page);
    const double unit_us = pacing::FADE_US_PER_UNIT_DELAY * std::max<int16_t>(delay, 0);
    int state = 1;
    int done = 0;
    for (int visited = 0; visited < FADE_UNITS;) {
        int unit = state - 1;
        state = next_fade_state(state);
        if (unit >= FADE_UNITS) {
            continue;
        }
        int row = unit / FADE_UNITS_PER_ROW;
        int x = (unit % FADE_UNITS_PER_ROW) * 8;
        std::memcpy(&to[row][x], &from[row][x], 8);
        ++visited;
        if (++done == FADE_BATCH || visited == FADE_UNITS) {
            ++video.visual_version;
            pacing_spend(unit_us * done);
            done = 0;
        }
    }
}

void gfx_copy_page(int16_t source, int16_t dest) {
    // The copy takes its time before the new picture shows, as the old one stayed on the screen
    // while the adapter copied over it.
    pacing_spend(pacing::CALL_US + pacing::FILL_US_PER_PIXEL * GFX_WIDTH * GFX_HEIGHT);
    page_copy(source, dest);
    video_touch_page(dest);
}

void gfx_transfer(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy, int16_t newx,
                  int16_t newy, int16_t source, int16_t dest) {
    pacing_spend(pacing::CALL_US);
    if (minx > maxx || miny > maxy) {
        return;
    }
    // Destination rectangle: (newx, newy) is its lower-left corner.
    const int width = maxx - minx + 1;
    const int height = maxy - miny + 1;
    const int dest_top = newy - (height - 1);
    // Clip against both pages by walking the rows and columns that are inside on both.
    int x0 = std::max({0, static_cast<int>(minx), static_cast<int>(minx) - newx});
    int x1 = std::min({GFX_WIDTH - 1, static_cast<int>(maxx),
                       static_cast<int>(maxx) + (GFX_WIDTH - 1 - (newx + width - 1))});
    int y0 = std::max({0, static_cast<int>(miny), static_cast<int>(miny) - dest_top});
    int y1 = std::min(
        {GFX_HEIGHT - 1, static_cast<int>(maxy), static_cast<int>(maxy) + (GFX_HEIGHT - 1 - newy)});
    if (x0 > x1 || y0 > y1) {
        return;
    }
    // As for a page copy, the time passes while the old picture is still shown.
    pacing_spend(pacing::FILL_US_PER_PIXEL * static_cast<double>(x1 - x0 + 1) * (y1 - y0 + 1));
    page_transfer(source, dest, PageRect{x0, x1, y0, y1}, newx - minx, dest_top - miny);
    video_touch_page(dest);
}
