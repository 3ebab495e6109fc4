// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/matrix.h"

#include <cmath>

namespace render {

Matrix4 current_matrix;

// Entry 3 holds 0.7071 for both, not the square root of one half.
const float sin_table[ANGLE_STEPS] = {
    0.0f,    0.2588f,  0.5f,  0.7071f,  0.866f,  0.9659f,  1.0f,  0.9659f,
    0.866f,  0.7071f,  0.5f,  0.2588f,  0.0f,    -0.2588f, -0.5f, -0.7071f,
    -0.866f, -0.9659f, -1.0f, -0.9659f, -0.866f, -0.7071f, -0.5f, -0.2588f,
};
const float cos_table[ANGLE_STEPS] = {
    1.0f,  0.9659f,  0.866f,  0.7071f,  0.5f,  0.2588f,  0.0f,    -0.2588f,
    -0.5f, -0.7071f, -0.866f, -0.9659f, -1.0f, -0.9659f, -0.866f, -0.7071f,
    -0.5f, -0.2588f, 0.0f,    0.2588f,  0.5f,  0.7071f,  0.866f,  0.9659f,
};

namespace {

constexpr Matrix4 IDENTITY = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// -1 gives 23, 24 gives 0.
int angle_index(int16_t steps) {
    int k = steps % ANGLE_STEPS;
    if (k < 0) {
        k += ANGLE_STEPS;
    }
    return k;
}

// One term of an element of a product, as matrix_multiply adds it.
float add_term(float sum, float a, float b) {
    return static_cast<float>(static_cast<long double>(sum) + static_cast<long double>(a) * b);
}

bool all_finite(const Matrix4& matrix) {
    for (const auto& row : matrix.m) {
        for (const float value : row) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// The products by S and T below leave out the terms of their zeros. With the other matrix finite
// such a term is a zero, and adding a zero leaves the running sum as it was: the sum starts at +0
// and a sum rounded to nearest is -0 only when both addends are, so it is never -0. The elements
// are those of matrix_multiply, bit for bit; a matrix with an infinity or a NaN takes that path.

void matrix_identity() {
    matrix_copy(current_matrix, IDENTITY);
}

void matrix_scale_cell() {
    const Matrix4 scale = {{{2, 0, 0, 0}, {0, 1.5f, 0, 0}, {0, 0, 2.5f, 0}, {0, 0, 0, 1}}};
    Matrix4 product;
    if (all_finite(current_matrix)) {
        // Row i of the product: the diagonal's element i times row i.
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                product.m[i][j] = add_term(0.0f, scale.m[i][i], current_matrix.m[i][j]);
            }
        }
    } else {
        matrix_multiply(product, scale, current_matrix);
    }
    matrix_copy(current_matrix, product);
}

void matrix_translate(float tx, float ty, float tz) {
    Matrix4 translation = IDENTITY;
    translation.m[3][0] = tx;
    translation.m[3][1] = ty;
    translation.m[3][2] = tz;
    Matrix4 product;
    if (all_finite(current_matrix)) {
        // Column j of T has its 1 in row j and, for j < 3, its shift in row 3.
        const float shift[3] = {tx, ty, tz};
        for (int i = 0; i < 4; ++i) {
            const auto& row = current_matrix.m[i];
            for (int j = 0; j < 3; ++j) {
                product.m[i][j] = add_term(add_term(0.0f, row[j], 1.0f), row[3], shift[j]);
            }
            product.m[i][3] = add_term(0.0f, row[3], 1.0f);
        }
    } else {
        matrix_multiply(product, current_matrix, translation);
    }
    matrix_copy(current_matrix, product);
}

// The scaled identity's rows 0-2 end as they were: a diagonal element times 1, plus 0 times the
// shift, which is a zero; row 3 is 1 times the shift added to +0, the shift with -0 made +0. An
// infinite or NaN shift turns those zeros into NaNs, and takes the products.
void matrix_cell_frame(float tx, float ty, float tz) {
    if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(tz)) {
        matrix_identity();
        matrix_scale_cell();
        matrix_translate(tx, ty, tz);
        return;
    }
    current_matrix = Matrix4{
        {{2, 0, 0, 0}, {0, 1.5f, 0, 0}, {0, 0, 2.5f, 0}, {tx + 0.0f, ty + 0.0f, tz + 0.0f, 1}}};
}

void matrix_rotate(int16_t kx, int16_t ky, int16_t kz) {
    const float sx = sin_table[angle_index(kx)];
    const float cx = cos_table[angle_index(kx)];
    const float sy = sin_table[angle_index(ky)];
    const float cy = cos_table[angle_index(ky)];
    const float sz = sin_table[angle_index(kz)];
    const float cz = cos_table[angle_index(kz)];
    const Matrix4 rx = {{{1, 0, 0, 0}, {0, cx, sx, 0}, {0, -sx, cx, 0}, {0, 0, 0, 1}}};
    const Matrix4 ry = {{{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {0, 0, 0, 1}}};
    const Matrix4 rz = {{{cz, sz, 0, 0}, {-sz, cz, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Matrix4 temp1;
    Matrix4 temp2;
    matrix_multiply(temp1, rx, current_matrix);
    matrix_multiply(temp2, ry, temp1);
    matrix_multiply(current_matrix, rz, temp2);
}

// Port: products exact, the running sum rounded to single precision after every term, as the
// x87 did when the sum was stored back.
void matrix_multiply(Matrix4& dest, const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            dest.m[i][j] = 0.0f;
            for (int k = 0; k < 4; ++k) {
                dest.m[i][j] = static_cast<float>(static_cast<long double>(dest.m[i][j]) +
                                                  static_cast<long double>(a.m[i][k]) * b.m[k][j]);
            }
        }
    }
}

void matrix_copy(Matrix4& dest, const Matrix4& src) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            dest.m[i][j] = src.m[i][j];
        }
    }
}

void reset_matrix() {
    current_matrix = Matrix4{};
}

}  // namespace render
