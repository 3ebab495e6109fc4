// SPDX-License-Identifier: GPL-2.0-or-later
// The placement test and the place-and-map step it shares with the rotation and the marking of the
// block's cells: each cube of state::active_block is built through the transform pipeline, exactly
// as it is drawn, and mapped back to the pit cell its centre lies in.
#pragma once

#include <cstdint>

namespace mechanics {

// Ordered results; a block's result is the largest of its cubes'.
constexpr int16_t FIT_FREE = 0;
constexpr int16_t FIT_OUTSIDE = 1;  // beyond a side wall or above the top layer
constexpr int16_t FIT_BLOCKED = 2;  // below the bottom layer or on a frozen cube

struct PitCell {
    int16_t x;
    int16_t y;
    int16_t layer;
};

// How a cube is turned when it is placed: not at all, by state::block_angle (truncated to whole
// steps), or by explicit steps of 15 degrees.
enum class TurnSource { none, block_angle, steps };

struct CubeTurn {
    TurnSource source;
    int16_t kx;
    int16_t ky;
    int16_t kz;
};

constexpr CubeTurn NO_TURN = {TurnSource::none, 0, 0, 0};
constexpr CubeTurn BLOCK_ANGLE_TURN = {TurnSource::block_angle, 0, 0, 0};
constexpr CubeTurn turn_steps(int16_t kx, int16_t ky, int16_t kz) {
    return CubeTurn{TurnSource::steps, kx, ky, kz};
}

// Cube `cube` of state::active_block at state::block_pos into block_cube_mesh, transformed;
// current_matrix is left holding that cube's matrix.
void place_cube(int16_t cube, CubeTurn turn);
// The cell of the transformed cube now in block_cube_mesh.
PitCell cube_cell();
// place_cube, then cube_cell: the step every member of the placement family goes through.
PitCell placed_cell(int16_t cube, CubeTurn turn);
// To the nearest whole number, halves away from zero.
int16_t round_half_away(float value);
// x and y 0-4, layer 0-15: the cell exists in the grids, whatever pit_depth is.
bool cell_in_grid(PitCell cell);

// FIT_* for the cube now in block_cube_mesh; the floor outranks the walls.
int16_t test_cube_cell();
// FIT_* for the whole block at state::block_pos turned by state::block_angle. Changes nothing but
// block_cube_mesh and current_matrix.
int16_t test_block_position();
// Every cube of state::active_block at state::block_pos becomes state::CELL_ACTIVE in
// state::pit_grid.
void mark_active_cells();

}  // namespace mechanics
