// SPDX-License-Identifier: GPL-2.0-or-later
// Colour, rectangles, points, lines and filled convex polygons on the active page.
#include <algorithm>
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

namespace {

// The leftmost and rightmost pixel of the polygon's edges on each screen row (two 16-bit numbers
// a row), as the work area receives them; rows no edge reaches hold INT16_MAX, INT16_MIN. Between
// polygons every row is back to that.
struct EdgeRows {
    int16_t rows[2 * GFX_HEIGHT];
    int top = GFX_HEIGHT;
    int bottom = -1;

    EdgeRows() {
        for (int row = 0; row < GFX_HEIGHT; ++row) {
            rows[2 * row] = INT16_MAX;
            rows[2 * row + 1] = INT16_MIN;
        }
    }

    // The pixels from x0 to x1 (either way round) on row y, their x held to -1 .. GFX_WIDTH.
    void add_run(int y, int x0, int x1) {
        if (y < 0 || y >= GFX_HEIGHT) {
            return;
        }
        const auto lo = static_cast<int16_t>(std::clamp(std::min(x0, x1), -1, GFX_WIDTH));
        const auto hi = static_cast<int16_t>(std::clamp(std::max(x0, x1), -1, GFX_WIDTH));
        rows[2 * y] = std::min(rows[2 * y], lo);
        rows[2 * y + 1] = std::max(rows[2 * y + 1], hi);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }

    // The pixels walk_line visits from (x1, y1) to (x2, y2).
    void add_edge(int x1, int y1, int x2, int y2) {
        walk_line_rows(x1, y1, x2, y2, [this](int y, int from, int to) { add_run(y, from, to); });
    }

    // Back to no edges, for the next polygon.
    void clear() {
        for (int row = top; row <= bottom; ++row) {
            rows[2 * row] = INT16_MAX;
            rows[2 * row + 1] = INT16_MIN;
        }
        top = GFX_HEIGHT;
        bottom = -1;
    }
};

EdgeRows edge_rows;

}  // namespace

// Port: each row filled between the leftmost and rightmost pixel of the edges as lines.
void gfx_polygon(const int16_t* xy, uint8_t* work, int16_t n) {
    pacing_spend(pacing::CALL_US);
    if (n < 1) {
        return;
    }
    // The work area receives every row of the edges; the fill runs between them, so the edges are
    // part of it.
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        edge_rows.add_edge(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]);
    }
    const int16_t* rows = edge_rows.rows;
    if (work != nullptr) {
        std::memcpy(work, rows, sizeof edge_rows.rows);
    }
    const int top = edge_rows.top;
    const int bottom = edge_rows.bottom;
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
    edge_rows.clear();
    if (top <= bottom) {
        page_draw_spans(video.active_page, top, bottom - top + 1, spans,
                        static_cast<uint8_t>(video.color & 15));
    }
    video_touch_active();
    pacing_spend(pacing::FILL_US_PER_PIXEL * static_cast<double>(filled));
}
