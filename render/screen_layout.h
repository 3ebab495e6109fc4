// SPDX-License-Identifier: GPL-2.0-or-later
// The places on the 640 x 350 screen that several pictures share, and the cover over the pit
// that the pause, the prompt and the scores list write on.
#pragma once

#include <cstdint>

namespace render {

struct ScreenRect {
    int16_t left;
    int16_t right;
    int16_t top;
    int16_t bottom;
};

constexpr ScreenRect PIT_AREA = {62, 517, 4, 345};       // inside the outer square of layer 0
constexpr ScreenRect PIT_WITH_RIM = {61, 518, 3, 346};   // the same with the square itself
constexpr ScreenRect STATUS_AREA = {525, 639, 80, 170};  // the status panel, rows 6 to 11
constexpr int16_t RIGHT_COLUMN = 67;  // the first text column of the right-hand panel

// Fills the rectangle in the current colour.
void fill_rect(const ScreenRect& rect);
// The pit with its rim in the frame colour, then the colour of the text written over it: the
// background colour, or white when that is the frame colour too.
void cover_pit_for_text();

}  // namespace render
