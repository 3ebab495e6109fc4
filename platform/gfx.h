// SPDX-License-Identifier: GPL-2.0-or-later
// Video mode, pages, drawing primitives and text of the 640 x 350 16-colour screen.
//
// Two pages of colour indices 0-15 in the default EGA palette. All drawing goes to the active page
// and clips to it. Lines include both end points, rectangles and polygons their edges.
#pragma once

#include <cstdint>

constexpr int16_t GFX_MODE_TEXT = 3;     // the mode the program finds at start-up
constexpr int16_t GFX_MODE_EGA_16 = 16;  // 640 x 350, 16 colours, two pages
constexpr int GFX_WIDTH = 640;
constexpr int GFX_HEIGHT = 350;
constexpr int GFX_PAGES = 2;
constexpr int GFX_CHAR_WIDTH = 8;
constexpr int GFX_CHAR_HEIGHT = 14;

int16_t gfx_get_mode();
int16_t gfx_test_mode(int16_t mode, int16_t pages);
void gfx_set_mode(int16_t mode);
void gfx_reset();

void gfx_set_active_page(int16_t page);
void gfx_set_visual_page(int16_t page);
void gfx_set_hidden_page(int16_t page);

void gfx_erase();
void gfx_fade_in(int16_t delay);
void gfx_copy_page(int16_t source, int16_t dest);
// Copies the inclusive rectangle (minx..maxx, miny..maxy) of page source so that its lower-left
// corner lands at (newx, newy) on page dest.
void gfx_transfer(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy, int16_t newx,
                  int16_t newy, int16_t source, int16_t dest);

void gfx_set_color(int16_t color);
void gfx_rect(int16_t minx, int16_t maxx, int16_t miny, int16_t maxy);
void gfx_point(int16_t x, int16_t y);
void gfx_move(int16_t x, int16_t y);
void gfx_draw(int16_t x, int16_t y);
// Fills the convex polygon of n (x, y) pairs in xy, edges included. work is a scratch area of 4
// bytes per screen row (1400 bytes), or null when no one reads what it receives.
void gfx_polygon(const int16_t* xy, uint8_t* work, int16_t n);

// Moves the text cursor to a cell of 8 x 14 pixels. Both count from 0: row 0 is the top row and
// col 0 the left column, of the page's 25 rows of 80.
void gfx_locate(int16_t row, int16_t col);
void gfx_text(const char* text, int16_t n);
