// SPDX-License-Identifier: GPL-2.0-or-later
// Wireframe drawing: every line of the game's pictures goes through draw_line.
#pragma once

#include <cstdint>

#include "render/mesh.h"

namespace render {

// From (x1, y1) to (x2, y2), both end points included, in the current colour.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Every edge of the mesh in table order, from the screen points as they stand.
void draw_mesh_edges(Mesh mesh);

}  // namespace render
