// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/cube_painter.h"

#include "platform/kit.h"
#include "render/lines.h"
#include "render/matrix.h"
#include "render/meshes.h"
#include "render/projection.h"
#include "state/pit.h"
#include "state/settings.h"

namespace render {

// Paints the cubes of the pit from the deepest layer to the nearest, so that later faces cover
// those behind them. Within a layer this table sets the order: each column comes before its
// neighbours towards the centre, and (2, 2) comes last. A row holds the column, then for x and for
// y the side turned to the centre and the step to the neighbour that could hide it. For each
// occupied cell paint_cubes projects the shared cube_mesh, and the face functions then draw from
// it.
const PaintStep paint_order[PAINT_STEPS] = {
    {0, 0, FACE_X_PLUS, 1, FACE_Y_PLUS, 1},
    {4, 0, FACE_X_MINUS, -1, FACE_Y_PLUS, 1},
    {4, 4, FACE_X_MINUS, -1, FACE_Y_MINUS, -1},
    {0, 4, FACE_X_PLUS, 1, FACE_Y_MINUS, -1},
    {1, 0, FACE_X_PLUS, 1, FACE_Y_PLUS, 1},
    {3, 0, FACE_X_MINUS, -1, FACE_Y_PLUS, 1},
    {4, 1, FACE_X_MINUS, -1, FACE_Y_PLUS, 1},
    {4, 3, FACE_X_MINUS, -1, FACE_Y_MINUS, -1},
    {3, 4, FACE_X_MINUS, -1, FACE_Y_MINUS, -1},
    {1, 4, FACE_X_PLUS, 1, FACE_Y_MINUS, -1},
    {0, 3, FACE_X_PLUS, 1, FACE_Y_MINUS, -1},
    {0, 1, FACE_X_PLUS, 1, FACE_Y_PLUS, 1},
    {1, 1, FACE_X_PLUS, 1, FACE_Y_PLUS, 1},
    {3, 1, FACE_X_MINUS, -1, FACE_Y_PLUS, 1},
    {3, 3, FACE_X_MINUS, -1, FACE_Y_MINUS, -1},
    {1, 3, FACE_X_PLUS, 1, FACE_Y_MINUS, -1},
    {2, 0, NO_FACE, 0, FACE_Y_PLUS, 1},
    {4, 2, FACE_X_MINUS, -1, NO_FACE, 0},
    {2, 4, NO_FACE, 0, FACE_Y_MINUS, -1},
    {0, 2, FACE_X_PLUS, 1, NO_FACE, 0},
    {2, 1, NO_FACE, 0, FACE_Y_PLUS, 1},
    {3, 2, FACE_X_MINUS, -1, NO_FACE, 0},
    {2, 3, NO_FACE, 0, FACE_Y_MINUS, -1},
    {1, 2, FACE_X_PLUS, 1, NO_FACE, 0},
    {2, 2, NO_FACE, 0, NO_FACE, 0},
};

namespace {

constexpr int16_t UNPAINTED = -1;

bool is_empty(int x, int y, int layer) {
    return state::pit_grid[x][y][layer] == state::CELL_EMPTY;
}

// Three is the most: one x side, one y side and the top.
struct VisibleFaces {
    int16_t faces[3];
    int count;
};

// The faces of the cube in column step of layer that an empty neighbour leaves open to the eye, in
// painting order: x side, y side, top. Emptiness alone decides, whatever the mode paints.
VisibleFaces visible_faces(const PaintStep& step, int layer) {
    VisibleFaces visible{{0, 0, 0}, 0};
    // The steps lead towards the centre, so the neighbour is always inside the grid: column 0 asks
    // column 1, column 4 asks column 3.
    if (step.x_face != NO_FACE && is_empty(step.x + step.dx, step.y, layer)) {
        visible.faces[visible.count++] = step.x_face;
    }
    if (step.y_face != NO_FACE && is_empty(step.x, step.y + step.dy, layer)) {
        visible.faces[visible.count++] = step.y_face;
    }
    // Layer 0 has nothing in front of it; testing for it first keeps the index from becoming -1.
    if (layer == 0 || is_empty(step.x, step.y, layer - 1)) {
        visible.faces[visible.count++] = FACE_TOP;
    }
    return visible;
}

// The fill colour of the cell under the mode, or UNPAINTED when the mode leaves it out.
int16_t fill_color(int16_t cell, int16_t mode, int layer) {
    // PAINT_ACTIVE leaves out frozen cells and PAINT_FROZEN active ones; any other mode paints
    // both.
    if (cell == state::CELL_FROZEN && mode != PAINT_ACTIVE) {
        return state::layer_colors[layer];
    }
    if (cell == state::CELL_ACTIVE && mode != PAINT_FROZEN) {
        return state::active_color;
    }
    return UNPAINTED;
}

}  // namespace

void paint_cubes(int16_t mode) {
    // Kept: only the layers in play are painted, so a shallow pit hides the deep part of the menu
    // pattern.
    for (int16_t layer = static_cast<int16_t>(state::pit_depth - 1); layer >= 0; --layer) {
        for (const PaintStep& step : paint_order) {
            const int16_t cell = state::pit_grid[step.x][step.y][layer];
            if (cell == state::CELL_EMPTY) {
                continue;
            }
            // This comes before the mode is looked at, so cube_mesh ends up holding the last
            // occupied cell even if that cell is not painted.
            project_cell_cube(step.x, step.y, layer);
            const int16_t color = fill_color(cell, mode, layer);
            if (color == UNPAINTED) {
                continue;
            }
            const VisibleFaces visible = visible_faces(step, layer);
            gfx_set_color(color);
            for (int i = 0; i < visible.count; ++i) {
                fill_face(cube_mesh, visible.faces[i]);
            }
            // The outlines wait until all the fills are done, or the fill of one face could cover
            // an edge it shares with another.
            gfx_set_color(0);
            for (int i = 0; i < visible.count; ++i) {
                outline_face(cube_mesh, visible.faces[i]);
            }
        }
    }
}

void project_cell_cube(int16_t x, int16_t y, int16_t layer) {
    // Column (2, 2) lies on the axis, and cells are 4 by 3 by 5 units: cell (0, 4) of layer 1 goes
    // to -8, 6, 25.
    matrix_cell_frame(static_cast<float>((x - 2) * 4), static_cast<float>((y - 2) * 3),
                      static_cast<float>(layer * 5 + 20));
    // The order matters: the transform uses the frame just set, and the projection uses the
    // transformed vertices.
    transform_mesh(cube_mesh);
    project_mesh(cube_mesh);
}

void fill_face(Mesh mesh, int16_t face) {
    // Four corners as x, y pairs, in the order of the face's vertices.
    int16_t points[8];
    for (int corner = 0; corner < 4; ++corner) {
        const Pixel p = vertex_pixel(mesh, mesh.faces[face].vertices[corner]);
        points[2 * corner] = p.x;
        points[2 * corner + 1] = p.y;
    }
    gfx_polygon(points, nullptr, 4);  // the rows of the work area are never read
}

void outline_face(Mesh mesh, int16_t face) {
    const int16_t* corners = mesh.faces[face].vertices;
    Pixel pixels[4];
    for (int corner = 0; corner < 4; ++corner) {
        pixels[corner] = vertex_pixel(mesh, corners[corner]);
    }
    for (int corner = 0; corner < 4; ++corner) {
        const Pixel from = pixels[corner];
        // The remainder closes the outline: corner 3 is joined to corner 0.
        const Pixel to = pixels[(corner + 1) % 4];
        draw_line(from.x, from.y, to.x, to.y);
    }
}

}  // namespace render
