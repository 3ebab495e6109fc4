// SPDX-License-Identifier: GPL-2.0-or-later
// The state of the emulated video adapter, shared by the kit's graphics files.
#pragma once

#include <cstdint>

#include "platform/screen_pages.h"

struct VideoState {
    int16_t mode = GFX_MODE_TEXT;
    int16_t active_page = 0;
    int16_t visual_page = 0;
    int16_t hidden_page = 0;
    int16_t color = 0;
    int16_t cursor_x = 0;  // graphics cursor
    int16_t cursor_y = 0;
    int16_t text_row = 0;  // text cursor
    int16_t text_col = 0;
    uint32_t visual_version = 0;
};

extern VideoState video;
// The pages, apart from the adapter's state: zero-initialised, they take no room in the program.
extern PagePixels video_pages[GFX_PAGES];

// Page p, kept within the two pages the mode has.
PagePixels& video_page(int16_t p);
// Sets one pixel of the active page in the current colour, clipped to the page.
void video_plot(int x, int y);
// Notes that the active page was drawn on; the window repaints when it is the visual page.
void video_touch_active();
void video_touch_page(int16_t p);
