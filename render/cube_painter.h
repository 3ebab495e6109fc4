// SPDX-License-Identifier: GPL-2.0-or-later
// The cubes held in the pit grid, painted back to front as solid outlined cubes.
#pragma once

#include <cstdint>

#include "render/mesh.h"

namespace render {

constexpr int16_t PAINT_FROZEN = 0;  // frozen cells only
constexpr int16_t PAINT_ALL = 1;     // frozen and active cells
constexpr int16_t PAINT_ACTIVE = 2;  // active cells only

constexpr int16_t NO_FACE = -1;

// One column of a layer and the side faces it may show: each the face turned toward the pit's
// centre line, shown when the neighbour on that side (dx or dy away) is empty.
struct PaintStep {
    int16_t x;
    int16_t y;
    int16_t x_face;
    int16_t dx;
    int16_t y_face;
    int16_t dy;
};

constexpr int PAINT_STEPS = 25;

// The columns of a layer from the corners inward.
extern const PaintStep paint_order[PAINT_STEPS];

// Onto the active page, deepest layer first.
void paint_cubes(int16_t mode);
// cube_mesh transformed and projected into the frame of cell (x, y, layer).
void project_cell_cube(int16_t x, int16_t y, int16_t layer);
void fill_face(Mesh mesh, int16_t face);
void outline_face(Mesh mesh, int16_t face);

}  // namespace render
