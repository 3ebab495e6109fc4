// SPDX-License-Identifier: GPL-2.0-or-later
// Text in the 25 x 80 cells of 8 x 14 pixels, glyph pixels only.
#pragma once

#include <cstdint>

namespace render {

// Code 219, the full block: drawn in colour 0 it blanks a cell before a number is rewritten.
constexpr char full_block_char = static_cast<char>(219);

// The whole string at (row, col), in the current colour.
void draw_text(int16_t row, int16_t col, const char* text);
// The two characters of value formatted "%2d", in the current colour.
void draw_number_2d(int16_t row, int16_t col, int16_t value);
// Two full blocks in colour 0 at (row, col), then value "%2d" in colour 15.
void rewrite_number_2d(int16_t row, int16_t col, int16_t value);

}  // namespace render
