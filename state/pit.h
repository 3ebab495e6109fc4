// SPDX-License-Identifier: GPL-2.0-or-later
// The occupancy grid of the pit, its twin used as a set of marks, and the frozen count per layer.
//
// Cell (x, y, layer): x and y 0-4 across the floor, layer 0 at the top. Storage always has 16
// layers; the layers from pit_depth on take no part in a game.
#pragma once

#include <cstdint>

namespace state {

constexpr int PIT_SIZE = 5;
constexpr int PIT_LAYERS = 16;
constexpr int LAYER_CELLS = PIT_SIZE * PIT_SIZE;

constexpr int16_t CELL_EMPTY = 0;
constexpr int16_t CELL_FROZEN = 1;
constexpr int16_t CELL_ACTIVE = 2;  // a cube of the falling block

// x outermost, then y, then layer: cell (x, y, layer) is element x * 80 + y * 16 + layer.
extern int16_t pit_grid[PIT_SIZE][PIT_SIZE][PIT_LAYERS];
extern int16_t probe_grid[PIT_SIZE][PIT_SIZE][PIT_LAYERS];
extern int16_t layer_fill[PIT_LAYERS];

void clear_pit_grid();
void clear_layer_fill();
void clear_active_cells();

// Both grids and the counts back to empty, as at start-up.
void reset_pit();

}  // namespace state
