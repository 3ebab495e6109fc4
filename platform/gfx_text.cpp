// SPDX-License-Identifier: GPL-2.0-or-later
// Text at the text cursor in the 8 x 14 PC character set: only the glyph pixels are set.
#include "platform/gfx.h"
#include "platform/kit_state/font_8x14.h"
#include "platform/kit_state/video_state.h"
#include "platform/pacing.h"

void gfx_locate(int16_t row, int16_t col) {
    video.text_row = row;
    video.text_col = col;
}

void gfx_text(const char* text, int16_t n) {
    for (int16_t i = 0; i < n; ++i) {
        const auto& glyph = font_8x14[static_cast<uint8_t>(text[i])];
        const int left = video.text_col * GFX_CHAR_WIDTH;
        const int top = video.text_row * GFX_CHAR_HEIGHT;
        for (int row = 0; row < GFX_CHAR_HEIGHT; ++row) {
            for (int bit = 0; bit < GFX_CHAR_WIDTH; ++bit) {
                if ((glyph[row] & (0x80 >> bit)) != 0) {
                    video_plot(left + bit, top + row);
                }
            }
        }
        ++video.text_col;
    }
    if (n > 0) {
        video_touch_active();
        pacing_spend(pacing::CALL_US + pacing::GLYPH_US * n);
    }
}
