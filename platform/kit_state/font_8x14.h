// SPDX-License-Identifier: GPL-2.0-or-later
// The 8 x 14 glyphs of the PC character set, code page 437; bit 7 of a row is its leftmost pixel.
#pragma once

#include <cstdint>

#include "platform/gfx.h"

extern const uint8_t font_8x14[256][GFX_CHAR_HEIGHT];
