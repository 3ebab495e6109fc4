// SPDX-License-Identifier: GPL-2.0-or-later
// Colour, rectangles, points, lines and filled convex polygons on the active page.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gfx.h"
#include "platform/kit_state/page_raster.h"
#include "platform/kit_state/pending_pages.h"
#include "platform/kit_state/video_state.h"
#include "platform/pacing.h"

void gfx_set_color(int16_t color) {
    video.color = color;
}

void gfx_rect(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy) {
    pacing_spend(pacing::CALL_US);
    const int x0 = std::max<int>(minx, 0);
    const int x1 = std::min<int>(maxx, GFX_WIDTH - 1);
    const int y0 = std::max<int>(miny, 0);
    const int y1 = std::min<int>(maxy, GFX_HEIGHT - 1);
    if (x0 > x1 || y0 > y1) {
        return;
    }
    page_draw_rect(video.active_page, x0, x1, y0, y1, static_cast<uint8_t>(video.color & 15));
    video_touch_active();
    pacing_spend(pacing::FILL_US_PER_PIXEL * (x1 - x0 + 1) * (y1 - y0 + 1));
}

void gfx_point(int16_t x, int16_t y) {
    page_draw_line(video.active_page, x, y, x, y, static_cast<uint8_t>(video.color & 15));
    video_touch_active();
    pacing_spend(pacing::CALL_US + pacing::LINE_US_PER_PIXEL);
}

void gfx_move(int16_t x, int16_t y) {
    video.cursor_x = x;
    video.cursor_y = y;
}

// Port: the classic Bresenham walk, both end points included, clipped pixel by pixel.
void gfx_draw(int16_t x, int16_t y) {
    const int touched = line_pixels_on_page(video.cursor_x, video.cursor_y, x, y);
    page_draw_line(video.active_page, video.cursor_x, video.cursor_y, x, y,
                   static_cast<uint8_t>(video.color & 15));
    video.cursor_x = x;
    video.cursor_y = y;
    video_touch_active();
    pacing_spend(pacing::CALL_US + pacing::LINE_US_PER_PIXEL * touched);
}

// Port: each row filled between the leftmost and rightmost pixel of the edges as lines.
void gfx_polygon(const int16_t* xy, uint8_t* work, int16_t n) {
    pacing_spend(pacing::CALL_US);
    if (n < 1) {
        return;
    }
    // The work area holds, for each screen row, the leftmost and rightmost pixel of the polygon's
    // edges on that row (two 16-bit numbers); the fill runs between them, so the edges are part of
    // it. The rows are worked out here and written to the work area whole.
    static const auto EMPTY_ROWS = [] {
        std::array<int16_t, 2 * GFX_HEIGHT> rows{};
        for (int row = 0; row < GFX_HEIGHT; ++row) {
            rows[2 * row] = INT16_MAX;
            rows[2 * row + 1] = INT16_MIN;
        }
        return rows;
    }();
    std::array<int16_t, 2 * GFX_HEIGHT> rows = EMPTY_ROWS;
    int top = GFX_HEIGHT;
    int bottom = -1;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        walk_line(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1], [&](int px, int py) {
            if (py < 0 || py >= GFX_HEIGHT) {
                return;
            }
            const auto x = static_cast<int16_t>(std::clamp(px, -1, GFX_WIDTH));
            rows[2 * py] = std::min(rows[2 * py], x);
            rows[2 * py + 1] = std::max(rows[2 * py + 1], x);
            top = std::min(top, py);
            bottom = std::max(bottom, py);
        });
    }
    std::memcpy(work, rows.data(), sizeof rows);
    long filled = 0;
    int16_t spans[2 * GFX_HEIGHT];
    for (int row = top; row <= bottom; ++row) {
        const int x0 = std::max<int>(rows[2 * row], 0);
        const int x1 = std::min<int>(rows[2 * row + 1], GFX_WIDTH - 1);
        spans[2 * (row - top)] = static_cast<int16_t>(x0);
        spans[2 * (row - top) + 1] = static_cast<int16_t>(x1);
        if (x0 <= x1) {
            filled += x1 - x0 + 1;
        }
    }
    if (top <= bottom) {
        page_draw_spans(video.active_page, top, bottom - top + 1, spans,
                        static_cast<uint8_t>(video.color & 15));
    }
    video_touch_active();
    pacing_spend(pacing::FILL_US_PER_PIXEL * static_cast<double>(filled));
}
