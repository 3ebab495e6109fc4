// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/projection.h"

#include "render/matrix.h"

namespace render {

// Each sum is formed in extended precision and rounded once when stored.
void transform_mesh(Mesh mesh) {
    const auto& m = current_matrix.m;
    for (int16_t i = 0; i < mesh.vertex_count; ++i) {
        Vertex& v = mesh.vertices[i];
        const long double x = v.model.x;
        const long double y = v.model.y;
        const long double z = v.model.z;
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
