// SPDX-License-Identifier: GPL-2.0-or-later
// state::probe_grid as a set of marks: the cells a turning block sweeps through, checked against
// the frozen cubes.
#pragma once

#include <cstdint>

namespace mechanics {

// All 16 layers, whatever pit_depth is.
void clear_probe_grid();
// Marks the cell of the cube now in block_cube_mesh; a cell outside the grid is not marked.
void mark_probe_cell();
// 1 if a marked cell of the layers in play holds state::CELL_FROZEN, else 0.
int16_t probe_hits_frozen();

}  // namespace mechanics
