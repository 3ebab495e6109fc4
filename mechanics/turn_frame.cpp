// SPDX-License-Identifier: GPL-2.0-or-later
#include "mechanics/turn_frame.h"

#include "mechanics/placement.h"
#include "render/falling_block.h"
#include "render/meshes.h"
#include "render/projection.h"
#include "state/blocks.h"

namespace mechanics {

void draw_block_turned(int16_t kx, int16_t ky, int16_t kz) {
    for (int16_t c = 0; c < state::active_block.cube_count; ++c) {
        // All cubes go through the one render::block_cube_mesh, so each is projected and outlined
        // before the loop moves on to the next; a block of no cubes draws nothing.
        place_cube(c, turn_steps(kx, ky, kz));
        render::project_mesh(render::block_cube_mesh);
        render::outline_mesh_faces(render::block_cube_mesh);
    }
}

}  // namespace mechanics
