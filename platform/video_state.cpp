// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/kit_state/video_state.h"

#include "platform/kit_state/pending_pages.h"

// Holds the video state and answers reads of the screen pages, a pixel outside the page reading as
// 0.
VideoState video;

const PagePixels& page_pixels(int page) {
    return page_for_reading(static_cast<int16_t>(page));
}

uint8_t page_pixel(int page, int x, int y) {
    if (x < 0 || x >= GFX_WIDTH || y < 0 || y >= GFX_HEIGHT) {
        return 0;
    }
    return page_pixels(page)[y][x];
}

int visual_page() {
    // Whatever is not 1 counts as page 0, so callers get a valid page.
    return video.visual_page == 1 ? 1 : 0;
}

uint32_t visual_page_version() {
    return video.visual_version;
}
