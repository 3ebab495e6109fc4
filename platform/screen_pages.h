// SPDX-License-Identifier: GPL-2.0-or-later
// The two pages of the screen as the backends and the tests read them.
#pragma once

#include <cstdint>

#include "platform/gfx.h"

using PagePixels = uint8_t[GFX_HEIGHT][GFX_WIDTH];

const PagePixels& page_pixels(int page);
uint8_t page_pixel(int page, int x, int y);
int visual_page();
// Grows whenever the shown picture may have changed.
uint32_t visual_page_version();
