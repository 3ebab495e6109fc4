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
// The screen point moved to the screen centre and truncated toward zero.
Pixel to_pixel(float screen_x, float screen_y);
Pixel vertex_pixel(const Mesh& mesh, int16_t vertex);

}  // namespace render
