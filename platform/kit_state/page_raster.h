// SPDX-License-Identifier: GPL-2.0-or-later
// The pixel work of the drawing primitives over a plain page of bytes, written for speed: a line
// or a character wholly on the page is drawn without a check per pixel.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/screen_pages.h"

// Visits the pixels of the line from (x1, y1) to (x2, y2), both end points included: the classic
// Bresenham walk. It visits max(|x2 - x1|, |y2 - y1|) + 1 pixels, all inside the rectangle of its
// end points.
// The walk's steps: dx and -dy its spans, sx and sy the way it goes.
struct LineSteps {
    int dx;
    int dy;
    int sx;
    int sy;
};

inline LineSteps line_steps(int x1, int y1, int x2, int y2) {
    return LineSteps{std::abs(x2 - x1), -std::abs(y2 - y1), x1 < x2 ? 1 : -1, y1 < y2 ? 1 : -1};
}

template <typename Visit>
void walk_line(int x1, int y1, int x2, int y2, Visit visit) {
    const auto [dx, dy, sx, sy] = line_steps(x1, y1, x2, y2);
    int err = dx + dy;
    int x = x1;
    int y = y1;
    for (;;) {
        visit(x, y);
        if (x == x2 && y == y2) {
            return;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// The pixels walk_line visits, a row at a time: visit(y, x_from, x_to) for each row the line
// crosses, in order. Along a line x only ever moves one way, so a row's pixels run from where the
// walk enters it to where it leaves. The walk steps x alone while twice its error exceeds dx,
// which tells how many such steps a row takes; it never passes an end point, so the last row runs
// on to x2.
template <typename Visit>
void walk_line_rows(int x1, int y1, int x2, int y2, Visit visit) {
    const auto [dx, dy, sx, sy] = line_steps(x1, y1, x2, y2);
    int err = dx + dy;
    int x = x1;
    int y = y1;
    while (y != y2) {
        int leaves = x;
        if (2 * err > dx) {
            const int steps = (2 * err - dx - 2 * dy - 1) / (-2 * dy);
            err += steps * dy;
            leaves += steps * sx;
        }
        visit(y, x, leaves);
        x = leaves;
        if (2 * err >= dy) {
            err += dy;
            x += sx;
        }
        err += dx;
        y += sy;
    }
    visit(y, x, x2);
}

// An inclusive rectangle of pixels.
struct PageRect {
    int x0;
    int x1;
    int y0;
    int y1;
};

inline bool on_page(int x, int y) {
    return x >= 0 && x < GFX_WIDTH && y >= 0 && y < GFX_HEIGHT;
}

// The pixels of a line that leaves the page.
int line_pixels_clipped(int x1, int y1, int x2, int y2);

// The pixels of the line that fall on the page.
inline int line_pixels_on_page(int x1, int y1, int x2, int y2) {
    if (on_page(x1, y1) && on_page(x2, y2)) {
        return std::max(std::abs(x2 - x1), std::abs(y2 - y1)) + 1;
    }
    return line_pixels_clipped(x1, y1, x2, y2);
}

// Each raster sets pixels of `page` to `color` (0-15), clipped to the page.
// The inclusive rectangle, already clipped to the page.
void raster_rect(PagePixels& page, int x0, int x1, int y0, int y1, uint8_t color);
void raster_line(PagePixels& page, int x1, int y1, int x2, int y2, uint8_t color);
// Rows from `top` on, each an inclusive span x0, x1 clipped to the page (x0 > x1: nothing).
void raster_spans(PagePixels& page, int top, int rows, const int16_t* spans, uint8_t color);
// Moves the rectangle of `from`, clipped so that it lies on the page both where it is and moved,
// by (dx, dy) onto `to`; `from` may be `to`, the rows walked so that none is read once overwritten.
void raster_transfer(const PagePixels& from, PagePixels& to, const PageRect& rect, int dx, int dy);
// The glyph pixels of one character of the 8 x 14 set, its cell's top-left pixel at (left, top).
void raster_glyph(PagePixels& page, int left, int top, uint8_t code, uint8_t color);
