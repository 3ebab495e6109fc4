// SPDX-License-Identifier: GPL-2.0-or-later
// Checks on the pictures of the game as they stand on a page of the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kit_state/font_8x14.h"
#include "platform/screen_pages.h"

// The text stands at (row, col) of the page in the colour, glyph pixels only, on the background.
inline testing::AssertionResult text_at(int page, int row, int col, const char* text, int color,
                                        int background) {
    for (size_t i = 0; i < std::strlen(text); ++i) {
        const auto& glyph = font_8x14[static_cast<uint8_t>(text[i])];
        const int left = (col + static_cast<int>(i)) * GFX_CHAR_WIDTH;
        const int top = row * GFX_CHAR_HEIGHT;
        for (int y = 0; y < GFX_CHAR_HEIGHT; ++y) {
            for (int x = 0; x < GFX_CHAR_WIDTH; ++x) {
                const int wanted = (glyph[y] & (0x80 >> x)) != 0 ? color : background;
                const int found = page_pixel(page, left + x, top + y);
                if (found != wanted) {
                    return testing::AssertionFailure()
                           << "\"" << text << "\" at row " << row << ", column " << col
                           << ": pixel (" << left + x << ", " << top + y << ") is " << found
                           << ", not " << wanted;
                }
            }
        }
    }
    return testing::AssertionSuccess();
}

inline int count_pixels(int page, int color) {
    int count = 0;
    for (int y = 0; y < GFX_HEIGHT; ++y) {
        for (int x = 0; x < GFX_WIDTH; ++x) {
            count += page_pixel(page, x, y) == color;
        }
    }
    return count;
}

inline bool pages_equal() {
    return std::memcmp(page_pixels(0), page_pixels(1), sizeof(PagePixels)) == 0;
}
