// SPDX-License-Identifier: GPL-2.0-or-later
// The two pages, with their drawing carried out only when a page is read.
//
// Each page is a picture to start from (its own pixels, all black after an erase, or the pixels
// of the other page it was copied from) and the drawing done on it since, kept as a list. A copy
// of a page takes the other's list; an erase drops it; drawing wholly inside a rectangle that a
// transfer then covers is dropped too. Until then the pixels another page's picture is made from
// are kept as they are. The list is drawn into the page's pixels
// when the page is read (a backend showing it, a test, a page copied by rectangles, a dissolve)
// and when it grows long, in the order it was drawn, so every pixel ends as if drawn at once.
// The emulated time of each drawing is charged when it is drawn, never when it is carried out.
#pragma once

#include <cstdint>

#include "platform/kit_state/page_raster.h"
#include "platform/screen_pages.h"

// Both pages black, nothing waiting.
void pages_reset();

// The page's pixels with everything drawn on it carried out: to read, and to write directly (a
// page written directly is no longer the picture another page was copied from).
const PagePixels& page_for_reading(int16_t page);
PagePixels& page_for_writing(int16_t page);

void page_erase(int16_t page);
void page_copy(int16_t source, int16_t dest);

// Drawing on a page, in colour 0-15. A rectangle is already clipped to the page; spans are rows
// from `top`, each x0, x1 clipped to the page (x0 > x1: nothing on that row).
void page_draw_rect(int16_t page, int x0, int x1, int y0, int y1, uint8_t color);
void page_draw_line(int16_t page, int x1, int y1, int x2, int y2, uint8_t color);
void page_draw_spans(int16_t page, int top, int rows, const int16_t* spans, uint8_t color);
// The rectangle of page `source` (clipped so that it lies on the page both where it is and moved)
// moved by (dx, dy) onto page `dest`, as the source stands now.
void page_transfer(int16_t source, int16_t dest, const PageRect& rect, int dx, int dy);
// Characters in the text cells from (row, col) on to the right, the column counted as the
// cursor counts it.
void page_draw_text(int16_t page, int16_t row, int16_t col, const char* text, int16_t n,
                    uint8_t color);
