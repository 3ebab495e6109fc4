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
// The pages themselves are in platform/kit_state/pending_pages.h.

// Notes that the active page was drawn on; the window repaints when it is the visual page.
// Here, to be inlined: every drawing call notes it.
inline void video_touch_page(int16_t p) {
    if ((p == 1 ? 1 : 0) == (video.visual_page == 1 ? 1 : 0)) {
        ++video.visual_version;
    }
}
inline void video_touch_active() {
    video_touch_page(video.active_page);
}
