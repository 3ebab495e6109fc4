// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/projection.h"

#include "render/matrix.h"

namespace render {

namespace {

// Truncation toward zero, kept to 16 bits.
int16_t truncate_to_int16(double value) {
    return static_cast<int16_t>(static_cast<int32_t>(value));
}

}  // namespace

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

Pixel to_pixel(float screen_x, float screen_y) {
    return Pixel{truncate_to_int16(screen_x + SCREEN_CENTER_X),
                 truncate_to_int16(screen_y + SCREEN_CENTER_Y)};
}

Pixel vertex_pixel(const Mesh& mesh, int16_t vertex) {
    const Vertex& v = mesh.vertices[vertex];
    return to_pixel(v.screen.x, v.screen.y);
}

}  // namespace render
