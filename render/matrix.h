// SPDX-License-Identifier: GPL-2.0-or-later
// The one global transform and the operations that compose it.
//
// Points are row vectors: p becomes p x M. Scaling and turning multiply on the left, so they act
// on the model point before everything composed so far; translation multiplies on the right, so
// it acts after. Any call order thus gives p x R x S x T.
#pragma once

#include <cstdint>

namespace render {

struct Matrix4 {
    float m[4][4];  // m[row][col]
};

constexpr int ANGLE_STEPS = 24;  // a full turn in steps of 15 degrees

extern Matrix4 current_matrix;
// Sine and cosine of 15 k degrees, rounded to four decimals.
extern const float sin_table[ANGLE_STEPS];
extern const float cos_table[ANGLE_STEPS];

void matrix_identity();
// current = S x current, S = diagonal (2, 1.5, 2.5, 1): the unit cube to cell size.
void matrix_scale_cell();
// current = current x T, T the identity with row 3 = (tx, ty, tz, 1).
void matrix_translate(float tx, float ty, float tz);
// The frame of a cell's cube: matrix_identity, matrix_scale_cell and matrix_translate in one.
void matrix_cell_frame(float tx, float ty, float tz);
// current = Rz(kz) x Ry(ky) x Rx(kx) x current, the steps of 15 degrees taken modulo 24.
void matrix_rotate(int16_t kx, int16_t ky, int16_t kz);
// dest = a x b, the running sum of each element rounded to single precision after every term.
// dest must be neither a nor b.
void matrix_multiply(Matrix4& dest, const Matrix4& a, const Matrix4& b);
void matrix_copy(Matrix4& dest, const Matrix4& src);

void reset_matrix();

}  // namespace render
