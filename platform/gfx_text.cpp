// SPDX-License-Identifier: GPL-2.0-or-later
// Text at the text cursor in the 8 x 14 PC character set: only the glyph pixels are set.
#include "platform/gfx.h"
#include "platform/kit_state/pending_pages.h"
#include "platform/kit_state/video_state.h"
#include "platform/pacing.h"

void gfx_locate(int16_t row, int16_t col) {
    video.text_row = row;
    video.text_col = col;
}

void gfx_text(const char* text, int16_t n) {
    if (n <= 0) {
        return;
    }
    page_draw_text(video.active_page, video.text_row, video.text_col, text, n,
                   static_cast<uint8_t>(video.color & 15));
    video.text_col = static_cast<int16_t>(video.text_col + n);
    video_touch_active();
    pacing_spend(pacing::CALL_US + pacing::GLYPH_US * n);
}
