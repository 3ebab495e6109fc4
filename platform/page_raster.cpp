// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/kit_state/page_raster.h"

#include <algorithm>
#include <cstring>

#include "platform/kit_state/font_8x14.h"

// Draws into pages of one byte per pixel and moves blocks between them. Lines and glyphs are
// clipped to the page; rectangles, spans and transfers write straight to memory, so their callers
// must pass coordinates that lie on it. line_pixels_clipped walks a line without drawing, counting
// the pixels that land on the page.
int line_pixels_clipped(int x1, int y1, int x2, int y2) {
    int on = 0;
    walk_line(x1, y1, x2, y2, [&](int x, int y) { on += on_page(x, y) ? 1 : 0; });
    return on;
}

// Both corners are inclusive: x0 = 3, x1 = 5 fills 3 bytes a row. x1 must be at least x0 - 1,
// because a negative width would become a huge size_t.
void raster_rect(PagePixels& page, int x0, int x1, int y0, int y1, uint8_t color) {
    for (int y = y0; y <= y1; ++y) {
        std::memset(&page[y][x0], color, static_cast<size_t>(x1 - x0 + 1));
    }
}

void raster_line(PagePixels& page, int x1, int y1, int x2, int y2, uint8_t color) {
    if (!on_page(x1, y1) || !on_page(x2, y2)) {
        walk_line(x1, y1, x2, y2, [&](int x, int y) {
            if (on_page(x, y)) {
                page[y][x] = color;
            }
        });
        return;
    }
    // Both end points on the page, so every pixel is: the same walk over a pointer.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? GFX_WIDTH : -GFX_WIDTH;
    uint8_t* at = &page[y1][x1];
    int err = dx + dy;
    // The longer axis moves on every pass, and the end point is drawn after the loop: (0, 0) to
    // (4, 2) steps through (1, 1), (2, 1), (3, 2) and (4, 2).
    for (int left = std::max(dx, -dy); left > 0; --left) {
        *at = color;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            at += step_x;
        }
        if (e2 <= dx) {
            err += dx;
            at += step_y;
        }
    }
    *at = color;
}

void raster_spans(PagePixels& page, int top, int rows, const int16_t* spans, uint8_t color) {
    for (int row = 0; row < rows; ++row) {
        const int x0 = spans[2 * row];
        const int x1 = spans[2 * row + 1];
        // x0 > x1 marks an empty row.
        if (x0 <= x1) {
            std::memset(&page[top + row][x0], color, static_cast<size_t>(x1 - x0 + 1));
        }
    }
}

void raster_transfer(const PagePixels& from, PagePixels& to, const PageRect& rect, int dx, int dy) {
    const size_t run = static_cast<size_t>(rect.x1 - rect.x0 + 1);
    // Moving down within one page, the bottom row goes first, so that no source row is overwritten
    // before it is read; memmove handles overlap inside a row.
    if (dy > 0) {
        for (int y = rect.y1; y >= rect.y0; --y) {
            std::memmove(&to[y + dy][rect.x0 + dx], &from[y][rect.x0], run);
        }
    } else {
        for (int y = rect.y0; y <= rect.y1; ++y) {
            std::memmove(&to[y + dy][rect.x0 + dx], &from[y][rect.x0], run);
        }
    }
}

void raster_glyph(PagePixels& page, int left, int top, uint8_t code, uint8_t color) {
    const uint8_t* glyph = font_8x14[code];
    const bool whole = left >= 0 && left + GFX_CHAR_WIDTH <= GFX_WIDTH && top >= 0 &&
                       top + GFX_CHAR_HEIGHT <= GFX_HEIGHT;
    for (int row = 0; row < GFX_CHAR_HEIGHT; ++row) {
        const uint8_t bits = glyph[row];
        if (bits == 0) {
            continue;
        }
        const int y = top + row;
        if (whole) {
            uint8_t* line = &page[y][left];
            for (int bit = 0; bit < GFX_CHAR_WIDTH; ++bit) {
                if ((bits & (0x80 >> bit)) != 0) {
                    line[bit] = color;
                }
            }
            continue;
        }
        for (int bit = 0; bit < GFX_CHAR_WIDTH; ++bit) {
            if ((bits & (0x80 >> bit)) != 0 && on_page(left + bit, y)) {
                page[y][left + bit] = color;
            }
        }
    }
}
