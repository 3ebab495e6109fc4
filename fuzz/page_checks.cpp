// SPDX-License-Identifier: GPL-2.0-or-later
#include "fuzz/page_checks.h"

#include <cstdint>

#include "fuzz/fuzz_session.h"
#include "platform/screen_pages.h"

// Checks pixels by gathering results over a whole buffer or page and testing once after the loop;
// the OR works since a value of 16 or more sets a bit above the low four, as 3 | 16 = 19.
void check_colors(const uint8_t* pixels, size_t count) {
    uint8_t all = 0;
    for (size_t i = 0; i < count; ++i) {
        all |= pixels[i];
    }
    FUZZ_CHECK(all < 16);
}

void check_pages_hold_colors() {
    for (int page = 0; page < 2; ++page) {
        // Treats the page as one run of bytes from its first pixel.
        check_colors(&page_pixels(page)[0][0], sizeof(PagePixels));
    }
}

void check_page_shows(const PcxPicture& picture) {
    const PagePixels& page = page_pixels(1);
    bool same = true;
    for (uint32_t y = 0; y < GFX_HEIGHT; ++y) {
        for (uint32_t x = 0; x < GFX_WIDTH; ++x) {
            // The comparison comes first so that the unsigned subtraction cannot wrap.
            const bool inside = x >= picture.x0 && x - picture.x0 < picture.width &&
                                y >= picture.y0 && y - picture.y0 < picture.height;
            const uint8_t expected =
                inside ? picture.pixels[(y - picture.y0) * picture.width + (x - picture.x0)] : 0;
            same = same && page[y][x] == expected;
        }
    }
    FUZZ_CHECK(same);
}
