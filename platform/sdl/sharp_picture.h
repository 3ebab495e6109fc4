// SPDX-License-Identifier: GPL-2.0-or-later
// The page drawn straight into a window's pixels in one pass, as the window's textures would show
// it through SDL's software renderer: enlarged by whole numbers with nearest-neighbour, then
// smoothed linearly to the picture's size, pixel for pixel the same, the rest of the window black.
// The enlargement is never made: each pixel shown is computed from the page's pixels under it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/default_palette.h"
#include "platform/screen_pages.h"
#include "platform/sdl/picture_placement.h"

// A colour as the window's 0xAARRGGBB pixels hold it.
uint32_t argb(const PaletteColor& colour);

// Rows of the window: the first and how many.
struct RowSpan {
    int first, count;
    bool operator==(const RowSpan&) const = default;
};

// Which of the page's rows changed.
using ChangedRows = std::array<bool, GFX_HEIGHT>;

// Draws the page into a window of width x height pixels of 0xAARRGGBB, rows pitch bytes apart:
// at the place given, from an enlargement of prescale_x x prescale_y. Given the page's rows that
// changed since the window showed the page last, only the window's rows drawn from those are
// drawn again, the rest left as they are. Answers the spans of the window's rows drawn.
std::vector<RowSpan> draw_sharp_picture(const PagePixels& page, const PicturePlacement& place,
                                        int prescale_x, int prescale_y, uint32_t* pixels, int pitch,
                                        int width, int height,
                                        const ChangedRows* changed = nullptr);
