// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/lines.h"

#include "platform/kit.h"
#include "render/projection.h"

namespace render {

void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    gfx_move(x1, y1);
    gfx_draw(x2, y2);
}

void draw_mesh_edges(Mesh mesh) {
    for (int16_t i = 0; i < mesh.edge_count; ++i) {
        // The edges alone choose the vertices and vertex_count is not consulted, so floor_mesh can
        // be drawn from points that project_mesh wrote for pit_mesh.
        const Pixel from = vertex_pixel(mesh, mesh.edges[i].from);
        const Pixel to = vertex_pixel(mesh, mesh.edges[i].to);
        draw_line(from.x, from.y, to.x, to.y);
    }
}

}  // namespace render
