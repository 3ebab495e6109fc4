// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/projection.h"

#include <cmath>

#include "render/matrix.h"

namespace render {

namespace {

bool finite_non_zero(float value) {
    return value != 0 && std::isfinite(value);
}

// The matrix scales and shifts but turns nothing: its upper 3 x 3 is diagonal, with no zero on
// the diagonal.
bool unturned(const Matrix4& matrix) {
    const auto& m = matrix.m;
    return m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[2][0] == 0 &&
           m[2][1] == 0 && m[0][0] != 0 && m[1][1] != 0 && m[2][2] != 0;
}

}  // namespace

// Each sum is formed in extended precision and rounded once when stored. Under an unturned matrix
// a model point with finite, non-zero coordinates has one product in each sum that is no zero (it
// may be infinite or a NaN); the other two are zeros, and adding a zero to such a sum leaves it as
// it was, so the sum is that product and the shift.
void transform_mesh(Mesh mesh) {
    const auto& m = current_matrix.m;
    const bool scales_only = unturned(current_matrix);
    for (int16_t i = 0; i < mesh.vertex_count; ++i) {
        Vertex& v = mesh.vertices[i];
        const long double x = v.model.x;
        const long double y = v.model.y;
        const long double z = v.model.z;
        if (scales_only && finite_non_zero(v.model.x) && finite_non_zero(v.model.y) &&
            finite_non_zero(v.model.z)) {
            v.view.x = static_cast<float>(x * m[0][0] + m[3][0]);
            v.view.y = static_cast<float>(y * m[1][1] + m[3][1]);
            v.view.z = static_cast<float>(z * m[2][2] + m[3][2]);
            continue;
        }
        v.view.x = static_cast<float>(x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0]);
        v.view.y = static_cast<float>(x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1]);
        v.view.z = static_cast<float>(x * m[0][2] + y * m[1][2] + z * m[2][2] + m[3][2]);
    }
}

// Unguarded: every mesh the game projects lies in front of the eye. The quotient is formed in
// extended precision and rounded once when stored.
void project_mesh(Mesh mesh) {
    for (int16_t i = 0; i < mesh.vertex_count; ++i) {
        Vertex& v = mesh.vertices[i];
        const long double focal = FOCAL_LENGTH;
        v.screen.x = static_cast<float>(v.view.x * focal / v.view.z);
        v.screen.y = static_cast<float>(v.view.y * focal / v.view.z);
    }
}

}  // namespace render
