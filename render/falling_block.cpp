// SPDX-License-Identifier: GPL-2.0-or-later
#include "render/falling_block.h"

#include "platform/kit.h"
#include "render/cube_painter.h"
#include "render/matrix.h"
#include "render/projection.h"
#include "state/blocks.h"
#include "state/settings.h"

namespace render {

namespace {

// A cube spans 2 model units, so one unit of offset moves it exactly one cell.
void place_cube(Mesh work, Mesh model, const state::CubeOffset& offset) {
    // The source points are read from model, which is left as it is, so the offsets of successive
    // cubes never add up in work; the two meshes need separate vertex arrays.
    for (int16_t v = 0; v < work.vertex_count; ++v) {
        const HomogeneousPoint& from = model.vertices[v].model;
        HomogeneousPoint& to = work.vertices[v].model;
        // With whole offsets the corners stay odd, as in -1 + 2 * 1 = 1, and never become 0, so
        // transform_mesh can keep to its short path.
        to.x = from.x + 2 * offset.x;
        to.y = from.y + 2 * offset.y;
        to.z = from.z + 2 * offset.z;
    }
}

}  // namespace

void draw_falling_block(Mesh work, Mesh model, float shift_x, float shift_y, float shift_z) {
    using state::block_pos;
    for (int16_t c = 0; c < state::active_block.cube_count; ++c) {
        place_cube(work, model, state::active_block.cubes[c]);
        // The constants put cell 0 at view point (8, 6, 20), the centre of its cube; block_pos.x =
        // -2 gives 0, the pit's centre line.
        const auto tx = static_cast<float>(4.0 * block_pos.x + 8.0);
        const auto ty = static_cast<float>(3.0 * block_pos.y + 6.0);
        const auto tz = static_cast<float>(5.0 * block_pos.z + 20.0);
        matrix_cell_frame(tx + shift_x, ty + shift_y, tz + shift_z);
        transform_mesh(work);
        project_mesh(work);
        outline_mesh_faces(work);
    }
}

void outline_mesh_faces(Mesh mesh) {
    gfx_set_color(state::active_frame_color);
    for (int16_t f = 0; f < mesh.face_count; ++f) {
        outline_face(mesh, f);
    }
}

}  // namespace render
