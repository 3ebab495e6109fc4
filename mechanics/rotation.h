// SPDX-License-Identifier: GPL-2.0-or-later
// Quarter turns of the falling block. Each cube is tried in list order as the pivot, the cube
// whose cell stays put; the first pivot whose turned block fits and whose path is clear of frozen
// cubes is taken, and the turn is stored as new whole-cell offsets.
#pragma once

#include <cstdint>

#include "state/blocks.h"

namespace mechanics {

enum class Axis { x, y, z };

constexpr int16_t QUARTER_TURN = 6;  // steps of 15 degrees
// Partial turns at 15, 45 and 75 degrees: the cells the moving cubes pass through.
constexpr int16_t SWEEP_STEPS[] = {1, 3, 5};

// The state::block_pos an accepted turn leaves: where the turn puts the first cube of the list.
extern state::PitVector rotated_pos;

// The whole turn command; direction is +1 or -1. Leaves state::block_angle at (0, 0, 0) and page 1
// active. A refused turn keeps the block's cells and state::reference_block, with
// state::active_block and state::block_pos based on the last cube of the list.
void turn_block(Axis axis, int16_t direction);

// The two halves of turn_block, without its frames. find_turn_pivot: the first pivot about which
// the turned block fits and sweeps clear of frozen cubes, or -1; state::active_block is left
// centred on it (on the last cube tried when none), state::block_pos at it, rotated_pos where the
// turn puts the first cube. finish_turn: the block stands turned at rotated_pos, its offsets
// committed.
int16_t find_turn_pivot(Axis axis, int16_t direction);
void finish_turn(Axis axis, int16_t direction);

// Entry i of state::scratch_block = the state::block_pos at which cube i would be the local origin.
void record_pivot_cells();
// Cube k becomes the local origin of state::active_block; the block keeps its cells once
// state::block_pos is entry k of state::scratch_block.
void center_on_cube(int16_t k);
// rotated_pos from the first cube turned by state::block_angle.
void compute_rotated_pos();
// Marks in state::probe_grid the cells of the second to last cube turned by the steps; the first
// cube is never swept.
void mark_sweep(int16_t kx, int16_t ky, int16_t kz);
// The cells of the block turned by state::block_angle, less the first cube's, become the offsets of
// both state::active_block and state::reference_block.
void commit_rotation();

void reset_rotation();

}  // namespace mechanics
