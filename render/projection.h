// SPDX-License-Identifier: GPL-2.0-or-later
// From model points to pixels: the transform by current_matrix, the perspective division and the
// screen centre.
#pragma once

#include <cstdint>

#include "render/mesh.h"

namespace render {

constexpr double FOCAL_LENGTH = 400.0;
// The middle of the pit area of the game screen, not of the page.
constexpr double SCREEN_CENTER_X = 290.0;
constexpr double SCREEN_CENTER_Y = 175.0;

struct Pixel {
    int16_t x;
    int16_t y;
};

// View point of every vertex = model point x current_matrix.
void transform_mesh(Mesh mesh);
// Screen x, y of every vertex from its view point; the eye looks along +z.
void project_mesh(Mesh mesh);
// The screen point moved to the screen centre and truncated toward zero, kept to 16 bits. Here, to
// be inlined: the painters ask for every corner of every face.
inline Pixel to_pixel(float screen_x, float screen_y) {
    return Pixel{static_cast<int16_t>(static_cast<int32_t>(screen_x + SCREEN_CENTER_X)),
                 static_cast<int16_t>(static_cast<int32_t>(screen_y + SCREEN_CENTER_Y))};
}
inline Pixel vertex_pixel(const Mesh& mesh, int16_t vertex) {
    const Vertex& v = mesh.vertices[vertex];
    return to_pixel(v.screen.x, v.screen.y);
}

}  // namespace render
