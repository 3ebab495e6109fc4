// SPDX-License-Identifier: GPL-2.0-or-later
// The matrix of a placement: identity, scaled to a cell, turned, moved into place. Building it is
// the costly part of placing a cube, and few distinct ones are needed at a time (the cubes of a
// block share one; the pivots of a turn share its turn), so recent ones are remembered. A matrix is
// a pure function of the turn and the position, so reusing one gives the very same matrix.
#pragma once

#include <cstdint>

namespace mechanics {

// Leaves current_matrix = the cell scale, turned by (kx, ky, kz) when rotated, then moved by
// (tx, ty, tz). Turning before moving gives the same matrix as moving before turning.
void compose_placement_matrix(bool rotated, int16_t kx, int16_t ky, int16_t kz, float tx, float ty,
                              float tz);

// Forgets the remembered matrices.
void reset_placement_matrices();

}  // namespace mechanics
