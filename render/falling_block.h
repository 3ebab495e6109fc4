// SPDX-License-Identifier: GPL-2.0-or-later
// The falling block as a see-through wireframe while it moves.
#pragma once

#include "render/mesh.h"

namespace render {

// Every cube of active_block at block_pos plus a view-space shift (4 per cell in x, 3 in y, 5 in
// z), onto the active page without erasing. work gets the model points of each cube in turn.
void draw_falling_block(Mesh work, Mesh model, float shift_x, float shift_y, float shift_z);
// The four edges of every face from the screen points, in active_frame_color.
void outline_mesh_faces(Mesh mesh);

}  // namespace render
